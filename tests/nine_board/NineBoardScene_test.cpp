#include "Fixtures.h"
#include "nine_board/GameBoard.h"
#include "nine_board/NineBoardScene.h"
#include "nine_board/NineBoard_Engine.h"
#include "nine_board/NineBoard_Progress.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Layout.h"
#include "ui/skin_look.h"
#include "ui/theme_holder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nine_board {
namespace {

using testing::grid;

// The scene "special" stepped frame by frame. The seed is one whose coin toss lets the player
// open; tests that want the computer to open wait for its move first.
class SpecialScene : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60.0;

    static engine::EngineOptions options() {
        engine::EngineOptions o;
        o.seed = 1;
        return o;
    }

    engine::Engine engine{options()};
    std::vector<std::string> log;

    void SetUp() override {
        engine.log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        register_special_scene();
    }

    void load(int stored_level = 0) {
        engine.prefs().set_int(Special_Progress::key, stored_level);
        engine.prefs().set_int(Special_Engine::rules_seen_key, 1);
        engine::SceneManager::load_scene("special");
        engine.step_frame(frame);
        ASSERT_NE(se(), nullptr);
        if (se()->x_selector->active_self()) {
            advance(1.0); // the computer opened; let it move
        }
    }

    Special_Engine* se() { return engine::SceneManager::find_object_of_type<Special_Engine>(); }
    engine::GameObject* at(const std::string& path) {
        engine::GameObject* o = engine::SceneManager::find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool tap(const std::string& path) { return engine::Input::tap(*at(path)); }
    void advance(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            engine.step_frame(frame);
        }
    }
    std::string cell_names(int position) {
        std::string names;
        for (int k = 0; k < 9; ++k) {
            names +=
                at("game_board/" + std::to_string(position) + "/#" + std::to_string(k))->name();
        }
        return names;
    }
    // Puts marks on a board as if they had been played.
    void set_board(int position, const char* nine) {
        se()->match.boards[position].board = grid(nine);
        se()->board_at(position)->UpdateView();
    }
    // Finishes a board as if it had been settled earlier.
    void finish(int position, Mark claimed) { testing::finish(se()->match, position, claimed); }
    int crosses() {
        int n = 0;
        for (const auto& b : se()->match.boards) {
            for (int k = 0; k < 9; ++k) {
                n += cell_at(b.board, k) == cross_mark ? 1 : 0;
            }
        }
        return n;
    }
    bool logged(const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(SpecialScene, BuildsNineBoardsOfNineEmptyCells) {
    load();
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(at("game_board/#" + std::to_string(p))->name(), std::to_string(p));
    }
    EXPECT_EQ(cell_names(4).substr(0, 9), "nnnnnnnnn");
}

TEST_F(SpecialScene, StartsAtTheStoredLevel) {
    load(0);
    EXPECT_EQ(se()->match.progress, 2);
    EXPECT_EQ(engine.prefs().get_int(Special_Progress::key), 2);
    EXPECT_TRUE(logged("AI LEVEL=2"));

    log.clear();
    load(6);
    EXPECT_EQ(se()->match.progress, 6);
    EXPECT_TRUE(logged("AI LEVEL=6"));
}

TEST_F(SpecialScene, PlayerMoveThenTheComputerAnswersAfterOneSecond) {
    load();
    int before = crosses();
    ASSERT_TRUE(tap("game_board/4/#0"));
    EXPECT_EQ(at("game_board/4/#0")->name(), "o");
    EXPECT_EQ(at("game_board/4/#0")->child_count(), 1U); // the circle is shown
    EXPECT_EQ(cell_at(se()->match.boards[4].board, 0), circle_mark);

    // During the computer's wait no cell takes a touch.
    EXPECT_TRUE(se()->touches_blocked());
    EXPECT_FALSE(tap("game_board/4/#1"));
    advance(0.95);
    EXPECT_EQ(crosses(), before);
    advance(0.1);
    EXPECT_EQ(crosses(), before + 1);
    EXPECT_FALSE(se()->touches_blocked());
    EXPECT_TRUE(se()->o_selector->active_self());
    EXPECT_FALSE(se()->x_selector->active_self());
}

TEST_F(SpecialScene, TouchesOnOccupiedCellsAndFinishedBoardsDoNothing) {
    load();
    set_board(2, "x........");
    finish(6, human);
    log.clear();
    EXPECT_TRUE(tap("game_board/2/#0")); // pressed, but the cell is taken
    EXPECT_TRUE(tap("game_board/6/#0")); // pressed, but the board is finished
    EXPECT_EQ(cell_at(se()->match.boards[2].board, 0), cross_mark);
    EXPECT_EQ(se()->match.boards[6].board, grid("........."));
    EXPECT_FALSE(se()->touches_blocked());
    EXPECT_TRUE(log.empty());
}

// A won board shows one large mark on the skin's cell colour; a dead board keeps its cells on
// the skin's faint plate.
TEST_F(SpecialScene, WonBoardShowsOneLargeMarkAndDeadBoardTakesTheFaintPlate) {
    load();
    set_board(3, "oo.......");
    ASSERT_TRUE(tap("game_board/3/#2"));
    engine::GameObject* board = at("game_board/3");
    EXPECT_FALSE(board->child(0)->active_self());
    ASSERT_EQ(board->child_count(), 10U);
    EXPECT_EQ(board->child(9)->name(), "o");
    EXPECT_EQ(board->get_component<engine::GridLayoutGroup>()->cell_size,
              (engine::Vec2{200.0F, 200.0F}));
    EXPECT_TRUE(logged("komorka:1:0  gracza"));
    EXPECT_EQ(se()->match.master_board[1][0], human);
    const ui::skin_style& st = ui::theme_holder::at(0).style;
    EXPECT_EQ(board->get_component<ui::skin_look>()->role, ui::skin_look::part::won_board);
    EXPECT_EQ(board->get_component<engine::Image>()->color, st.cell);

    advance(1.1);
    set_board(7, "xoxxoo.xo");
    ASSERT_TRUE(tap("game_board/7/#6"));
    EXPECT_EQ(se()->match.master_board[2][1], empty_mark);
    EXPECT_EQ(at("game_board/7")->get_component<ui::skin_look>()->role,
              ui::skin_look::part::dead_board);
    engine::Color faint = st.text;
    faint.a = 0.3F;
    EXPECT_EQ(at("game_board/7")->get_component<engine::Image>()->color, faint);
    EXPECT_TRUE(at("game_board/7/#0")->active_self()); // a dead board keeps its cells
}

// The player completes a master line on the last board in play: a win, its panel 2.5 s
// after the end, the level raised, and touches blocked for good although the computer's wait
// that follows the move runs out.
TEST_F(SpecialScene, WinOnTheLastBoardShowsTheWinPanelAfterTwoAndAHalfSeconds) {
    load(6);
    for (int p : {0, 4}) {
        finish(p, human);
    }
    for (int p : {1, 5, 6}) {
        finish(p, bot);
    }
    for (int p : {2, 3, 7}) {
        finish(p, empty_mark);
    }
    set_board(8, "oo.xx.xo.");
    ASSERT_TRUE(tap("game_board/8/#2"));
    EXPECT_TRUE(se()->match.end_flag);
    EXPECT_TRUE(logged("HUMAN WIN"));
    EXPECT_TRUE(logged("(0, 8)"));
    EXPECT_TRUE(at("effects/board_win_line")->active_self());

    advance(2.4);
    EXPECT_FALSE(se()->win_panel->active_self());
    EXPECT_FALSE(se()->draw_panel->active_self());
    EXPECT_TRUE(se()->touches_blocked());
    advance(0.15);
    EXPECT_TRUE(se()->win_panel->active_self());
    EXPECT_FALSE(se()->draw_panel->active_self());
    EXPECT_EQ(engine.prefs().get_int(Special_Progress::key), 8);
    EXPECT_TRUE(se()->touches_blocked());
}

TEST_F(SpecialScene, DrawShowsItsPanelAfterOneSecond) {
    load(2);
    for (int p : {0, 4, 5, 6}) {
        finish(p, human);
    }
    for (int p : {1, 2, 3, 7}) {
        finish(p, bot);
    }
    set_board(8, "xoxxooox.");
    ASSERT_TRUE(tap("game_board/8/#8"));
    engine.step_frame(frame); // the draw is noticed on the next frame
    EXPECT_TRUE(se()->match.end_flag);
    advance(0.95);
    EXPECT_FALSE(se()->draw_panel->active_self());
    advance(0.1);
    EXPECT_TRUE(se()->draw_panel->active_self());
    // Level 2 and a draw stores 0, which the next match reads as 2.
    EXPECT_EQ(engine.prefs().get_int(Special_Progress::key), 0);
}

TEST_F(SpecialScene, ComputerMasterLineLosesAndLevelEightFallsToTwo) {
    load(8);
    finish(2, bot);
    finish(4, bot);
    se()->match.turn_nr = 0; // a full move, not a weak one
    set_board(6, "xx.o.o...");
    ASSERT_TRUE(tap("game_board/0/#0"));
    advance(1.05);
    EXPECT_TRUE(logged("BOT WIN"));
    EXPECT_TRUE(logged("(6, 2)"));
    advance(2.4);
    EXPECT_FALSE(se()->lose_panel->active_self());
    advance(0.15);
    EXPECT_TRUE(se()->lose_panel->active_self());
    EXPECT_EQ(engine.prefs().get_int(Special_Progress::key), 2);
}

TEST_F(SpecialScene, PlayAgainReloadsTheScene) {
    load();
    engine::GameObject* old_board = at("game_board");
    se()->play_again();
    engine.step_frame(frame);
    EXPECT_NE(at("game_board"), old_board);
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "special");
}

} // namespace
} // namespace nine_board
