// The match controller plays by the settings it is handed, not by the process-wide ones: two
// matches of different settings side by side in one process, and what a finished match hands on.
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "match/Match_Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "tests/support/GameSettingsGuard.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using G = match::GameConstants;
using match::Board;
using match::Game_Engine;
using match::Match_Settings;

class MatchController : public ::testing::Test {
protected:
    MatchController() {
        dir_ = quorvel_test::fresh_data_folder("match-controller-test");
        engine::EngineOptions o;
        o.data_dir = dir_;
        engine_ = std::make_unique<engine::Engine>(o);
        // The controller preloads the next match's scene.
        engine::SceneManager::register_scene("Game", [] {});
    }
    ~MatchController() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    static Match_Settings two_people(int board, int win, int mistake_percent) {
        Match_Settings s;
        s.board_size = board;
        s.win_line_size = win;
        s.against_computer = false;
        s.ai_mistake_percent = mistake_percent;
        return s;
    }
    Game_Engine& make(const std::string& name, const Match_Settings& s) {
        auto& ge = GameObject::create(name)->add_component<Game_Engine>();
        ge.settings = s;
        return ge;
    }
    // Presses the cell "row:column" of `ge` as the board view's cell would.
    void press(Game_Engine& ge, const std::string& cell) {
        auto& button = GameObject::create(cell)->add_component<engine::Button>();
        ge.put_block_player(button);
    }
    static int marks(const Game_Engine& ge) {
        const Board& b = ge.rules.board;
        int n = 0;
        for (int x = 0; x < b.size(); ++x) {
            for (int y = 0; y < b.size(); ++y) {
                n += b.at(x, y) != 0 ? 1 : 0;
            }
        }
        return n;
    }

    quorvel_test::GameSettingsGuard settings_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(MatchController, TwoMatchesInOneProcessPlayByTheirOwnSettings) {
    // The process-wide settings describe a third match entirely.
    G::board_size = 11;
    G::win_line_size = 6;
    G::aiMode = true;
    G::ai_mistake_percent = 25;
    Game_Engine& small = make("small", two_people(3, 3, 50));
    Game_Engine& large = make("large", two_people(5, 4, 10));
    int handed_on = 0;
    small.handed_on.add([&] {
        ++handed_on;
        Match_Settings::hand_on(small.settings);
    });
    engine_->step_frame(1.0 / 60.0);
    EXPECT_EQ(small.rules.board.size(), 3);
    EXPECT_EQ(large.rules.board.size(), 5);
    EXPECT_EQ(small.ai_mistake, 2);
    EXPECT_EQ(large.ai_mistake, 10);

    // Circles down the first row, crosses on the second: three in a row end the small match
    // only, and its end is handed on.
    const std::vector<std::string> presses = {"0:0", "1:0", "0:1", "1:1", "0:2"};
    for (const std::string& cell : presses) {
        press(small, cell);
        press(large, cell);
    }
    EXPECT_TRUE(small.rules.end_game);
    EXPECT_EQ(small.rules.state, "win");
    EXPECT_EQ(marks(small), 5);
    EXPECT_EQ(small.settings.games_played, 1);
    EXPECT_EQ(G::CurrentGamePlayed, 1);
    EXPECT_GE(handed_on, 1);
    EXPECT_FALSE(large.rules.end_game);
    EXPECT_EQ(marks(large), 5);
    EXPECT_EQ(large.settings.games_played, 0);

    // A press on the ended match places nothing; the large one needs a fourth in the row.
    press(small, "2:2");
    EXPECT_EQ(marks(small), 5);
    press(large, "1:2");
    EXPECT_FALSE(large.rules.end_game);
    press(large, "0:3");
    EXPECT_TRUE(large.rules.end_game);
    EXPECT_EQ(large.rules.state, "win");
    // Neither match wrote its board into the process-wide settings.
    EXPECT_EQ(G::board_size, 11);
    EXPECT_EQ(G::win_line_size, 6);
}

// A level won for progress moves both the chosen and the completed level on; play again puts
// the chosen level back, and the next match is built from what was handed on.
TEST_F(MatchController, AWonLevelHandsTheNextLevelOn) {
    G::adventure = true;
    G::aiMode = false;
    G::select_level = 5;
    G::current_level = 4;
    Match_Settings level = Match_Settings::next_match();
    EXPECT_EQ(level.board_size, 5);
    EXPECT_EQ(level.win_line_size, 4);
    EXPECT_TRUE(level.progress);
    Game_Engine& ge = make("level", level);
    ge.handed_on.add([&ge] { Match_Settings::hand_on(ge.settings); });
    engine_->step_frame(1.0 / 60.0);
    for (const char* cell : {"0:0", "1:0", "0:1", "1:1", "0:2", "1:2", "0:3"}) {
        press(ge, cell);
    }
    ASSERT_EQ(ge.rules.state, "win");
    for (int i = 0; i < 100 && G::select_level == 5; ++i) {
        engine_->step_frame(1.0 / 60.0);
    }
    EXPECT_EQ(G::select_level, 6);
    // Two people on one device play a level without completing it.
    EXPECT_EQ(G::current_level, 4);

    ge.play_again();
    EXPECT_EQ(G::select_level, 5);
    EXPECT_EQ(Match_Settings::next_match().level, 5);
}

} // namespace
