// The match screen dressed by the skins controller: cell and mark sizes, the turn selector, the
// marks-in-a-row illustration, unlocking, and the sound settings.
#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "match/Game_Statistic.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Camera.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "scenes/GameScene.h"
#include "tests/support/GameSettingsGuard.h"
#include "ui/Board_View.h"
#include "ui/Match_Panels.h"
#include "ui/Skins_Engine.h"
#include "ui/match_audio.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using G = match::GameConstants;
using engine::GameObject;

class MatchScreen : public ::testing::Test {
protected:
    void SetUp() override {
        G::aiMode = false;
        G::adventure = false;
        G::before_win_line_size = 0;
        scenes::register_game_scene();
    }
    void start(int board, int win) {
        G::board_size = board;
        G::win_line_size = win;
        engine::SceneManager::load_scene("Game");
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.step_frame(1.0 / 60.0);
        }
    }
    void tap(const std::string& path) {
        auto* o = engine::SceneManager::find_path(path);
        ASSERT_NE(o, nullptr) << path;
        std::string why;
        ASSERT_TRUE(engine::Input::tap(*o, &why)) << path << ": " << why;
    }
    ui::Skins_Engine& skins() {
        return *engine::SceneManager::find_object_of_type<ui::Skins_Engine>();
    }
    ui::Board_View& view() { return *engine::SceneManager::find_object_of_type<ui::Board_View>(); }
    match::Game_Engine& game() {
        return *engine::SceneManager::find_object_of_type<match::Game_Engine>();
    }
    ui::Match_Panels& panels() {
        return *engine::SceneManager::find_object_of_type<ui::Match_Panels>();
    }

    quorvel_test::GameSettingsGuard settings_;
    engine::Engine engine_{engine::EngineOptions{{}, 1}};
};

TEST_F(MatchScreen, CellsAndMarksAreSizedFromTheBoardFrame) {
    start(3, 3);
    auto* grid = skins().game_board->get_component<engine::GridLayoutGroup>();
    // The numbers below derive from this width: 900 / 3 = 300 per cell, and a mark takes 0.8 of
    // that, 240.
    ASSERT_EQ(skins().game_board->rect().size.x, 900.0F);
    EXPECT_EQ(grid->cell_size.x, 300.0F);
    EXPECT_FLOAT_EQ(view().prefab_size, 240.0F);
    EXPECT_FLOAT_EQ(ui::Skins_Engine::current().circle_prefab.rect.size.x, 240.0F);
    EXPECT_FLOAT_EQ(ui::Skins_Engine::current().cross_prefab.rect.size.y, 240.0F);
    // Row 0 is the top row, column 0 the left one.
    auto* first = engine::SceneManager::find_path("0:0");
    auto* last = engine::SceneManager::find_path("2:2");
    // Positions are cell centres measured from the middle of the board, with y pointing up: -450 +
    // 150 = -300 for the left column and +300 for the top row.
    EXPECT_EQ(first->rect().position, (engine::Vec2{-300.0F, 300.0F}));
    EXPECT_EQ(last->rect().position, (engine::Vec2{300.0F, -300.0F}));
}

// The cells are made once per match, in the skin's own board: no board is built and thrown
// away while the screen is dressed.
TEST_F(MatchScreen, MatchStartMakesEachCellOnce) {
    engine::Prefab& blank = ui::theme_holder::at(0).blank;
    auto build = blank.build;
    int made = 0;
    // Wraps the skin's own build step to count the cells made, and still runs it where there is
    // one.
    blank.build = [&made, build](GameObject& o) {
        ++made;
        if (build) {
            build(o);
        }
    };
    start(5, 4);
    // Restored before anything else, because the counting hook holds a reference to a local
    // variable and the theme is shared beyond this test.
    blank.build = build;
    // 5 x 5 = 25; a board built twice would count 50 even if only one remained.
    EXPECT_EQ(made, 25);
    EXPECT_EQ(view().buttons_board.size(), 25U);
    EXPECT_EQ(skins().game_board->child_count(), 25U);
}

TEST_F(MatchScreen, SelectorGlidesToTheSideToMoveWithTheOtherSidesColour) {
    start(3, 3);
    tap("info_ok_bt");
    // Gives the marker time to arrive at the circles' side, which moves first.
    frames(40);
    auto& se = skins();
    engine::GameObject* marker = se.selector->child(1);
    const ui::skin& look = ui::Skins_Engine::current();
    auto* particles = marker->get_component<engine::ParticleSystem>();
    EXPECT_LT(engine::distance(marker->rect().position, se.o_selector->rect().position), 1.0F);
    // The colour is that of the side not to move: crosses while circles are to play, and the
    // reverse after the tap.
    EXPECT_EQ(particles->start_color, look.cross_win_line_color);
    EXPECT_TRUE(se.o_selector->child(0)->active_self());
    EXPECT_FALSE(se.x_selector->child(0)->active_self());
    tap("1:1");
    frames(1);
    float one_frame = engine::distance(marker->rect().position, se.x_selector->rect().position);
    EXPECT_GT(one_frame, 100.0F); // it glides, it does not jump
    frames(60);
    EXPECT_LT(engine::distance(marker->rect().position, se.x_selector->rect().position), 1.0F);
    EXPECT_EQ(particles->start_color, look.circle_win_line_color);
    EXPECT_TRUE(se.x_selector->child(0)->active_self());
    EXPECT_FALSE(se.o_selector->child(0)->active_self());
}

TEST_F(MatchScreen, IllustrationShowsAsManyMarksAsTheWinLength) {
    start(6, 5);
    frames(10);
    auto& se = skins();
    ASSERT_EQ(se.panel_win_line_circle->child_count(), 5U);
    auto* line = se.win_line->get_component<engine::LineRenderer>();
    ASSERT_TRUE(se.win_line->active_self());
    // The line runs from the first of the five marks to the last, index 4, from left to right.
    EXPECT_EQ(line->get_position(0), se.panel_win_line_circle->child(0)->rect().position);
    EXPECT_EQ(line->get_position(1), se.panel_win_line_circle->child(4)->rect().position);
    EXPECT_LT(line->get_position(0).x, line->get_position(1).x);
    auto* label = engine::SceneManager::find("marks_txt_var")->get_component<engine::Text>();
    EXPECT_EQ(label->text, "Get 5 in a row to win");
    EXPECT_EQ(se.info_panel->find("#0/#1")->child_count(), 5U);
}

TEST_F(MatchScreen, UnlockingASkinOpensThePanelOnlyOnce) {
    start(3, 3);
    auto& se = skins();
    const std::string key = "skin_" + ui::theme_holder::at(3).skin_name;
    ASSERT_EQ(engine::Prefs::get_int(key), 0);
    se.unlocking_new_skin(3);
    EXPECT_EQ(engine::Prefs::get_int(key), 1);
    EXPECT_TRUE(panels().skin_unlocked_ui->active_self());
    int sounds = se.audio->Audio->effects->one_shots();
    panels().skin_unlocked_ui->set_active(false);
    se.unlocking_new_skin(3);
    EXPECT_FALSE(panels().skin_unlocked_ui->active_self());
    EXPECT_EQ(se.audio->Audio->effects->one_shots(), sounds);
}

TEST_F(MatchScreen, SoundSettingsSilenceTheChannels) {
    // As elsewhere in the sound preferences, 1 means off and 0 on.
    engine::Prefs::set_int("sounds", 1);
    engine::Prefs::set_int("music", 1);
    start(3, 3);
    auto* sound = engine::SceneManager::find_object_of_type<ui::sounds_control>();
    tap("info_ok_bt");
    frames(40);
    tap("0:0");
    EXPECT_EQ(sound->effects->one_shots(), 0);
    EXPECT_FALSE(sound->music->is_playing());

    engine::Prefs::set_int("sounds", 0);
    engine::Prefs::set_int("music", 0);
    start(3, 3);
    // The first scene's object is gone after the reload, so it is looked up again. The win length
    // has not changed since the last match, so no rules panel needs closing this time.
    sound = engine::SceneManager::find_object_of_type<ui::sounds_control>();
    frames(40);
    tap("0:0");
    EXPECT_GE(sound->effects->one_shots(), 1);
    EXPECT_TRUE(sound->music->is_playing());
}

TEST_F(MatchScreen, LevelUpCountsOnceAndASkinChangeKeepsTheLabel) {
    G::adventure = true;
    G::progress = true;
    G::current_level = 6;
    G::select_level = 7;
    G::aiMode = true;
    G::ai_mistake_percent = 50;
    int level_ups = 0;
    engine_.log().add_sink([&level_ups](engine::LogLevel, const std::string& line) {
        level_ups += line == "LEVEL UP !!!!!!" ? 1 : 0;
    });
    // Right after a won round the label shows the old level and counts up to the new one.
    match::Game_Statistic::Instance()->before_round_win = true;
    start(3, 3);
    auto label = [this] { return skins().level_txt->get_component<engine::Text>()->text; };
    EXPECT_EQ(level_ups, 1);
    EXPECT_EQ(label(), "LEVEL 7");
    frames(60);
    GameObject* highlight = skins().selector->find("level_block/highlight");
    EXPECT_TRUE(highlight->active_self());
    engine::Prefs::set_int("skin_" + ui::theme_holder::at(1).skin_name, 1);
    skins().change_skin_id(1);
    frames(60);
    EXPECT_EQ(label(), "LEVEL 7");
    EXPECT_EQ(level_ups, 1);
    // Replaying an earlier level shows that level.
    G::progress = false;
    G::select_level = 3;
    G::current_level = 6;
    start(3, 3);
    EXPECT_EQ(label(), "LEVEL 3");
    G::adventure = false;
    G::current_level = 0;
    G::select_level = 0;
    match::Game_Statistic::Instance()->before_round_win = false;
}

// Between two people the win card says which side won, in that side's colour.
TEST_F(MatchScreen, TwoPersonWinCardNamesTheWinningSide) {
    struct Case {
        std::vector<const char*> moves; // circles first
        const char* title;
        bool circle;
    };
    // Circles complete the top row with the fifth move. In the second case their third mark goes
    // to 2:2 instead, and crosses complete the middle row with the sixth.
    for (const Case& c :
         {Case{{"0:0", "1:0", "0:1", "1:1", "0:2"}, "CIRCLES WIN!", true},
          Case{{"0:0", "1:0", "0:1", "1:1", "2:2", "1:2"}, "CROSSES WIN!", false}}) {
        // Makes the rules panel open in the second round too, where the win length is the same as
        // before.
        G::before_win_line_size = 0;
        start(3, 3);
        tap("info_ok_bt");
        frames(90);
        for (const char* cell : c.moves) {
            tap(cell);
        }
        // About 1.7 s, for the win card to appear.
        frames(100);
        GameObject* title = engine::SceneManager::find("win_ui")->find("win_panel/card/title");
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(title->active_in_hierarchy());
        auto* text = title->get_component<engine::Text>();
        EXPECT_EQ(text->text, c.title);
        const ui::skin_style& st = ui::Skins_Engine::current().style;
        EXPECT_EQ(text->color, c.circle ? st.circle : st.cross);
    }
}

// The computer-thinking dots show only while the computer is to move, and never between two
// people.
TEST_F(MatchScreen, ThinkingIndicatorShowsWhileTheComputerMoves) {
    G::aiMode = true;
    start(3, 3);
    tap("info_ok_bt");
    frames(200);
    GameObject* dots = engine::SceneManager::find("ai_thinking")->find_child("aithink");
    ASSERT_NE(dots, nullptr);
    // The person must be to move before the tap, otherwise the hidden dots would prove nothing.
    ASSERT_FALSE(game().rules.opponent_turn);
    EXPECT_FALSE(dots->active_in_hierarchy());
    tap("1:1");
    frames(2);
    EXPECT_TRUE(dots->active_in_hierarchy());
    // Its tick sounds half a second after it shows, while the effects are on.
    auto* tick = dots->get_component<engine::AudioSource>();
    int before = tick->plays();
    // 2 + 36 frames are about 0.63 s after the tap: past the half second, yet early enough for
    // just one tick.
    frames(36);
    EXPECT_EQ(tick->plays(), before + 1);
    // 102 frames, or 1.7 s, after the tap the computer has moved and the turn is back.
    frames(64);
    EXPECT_FALSE(game().rules.opponent_turn);
    EXPECT_FALSE(dots->active_in_hierarchy());
    G::aiMode = false;
    G::before_win_line_size = 0;
    start(3, 3);
    tap("info_ok_bt");
    frames(90);
    tap("1:1");
    frames(2);
    // Between two people the same flag is set while the second person is to move, so the dots must
    // depend on the mode as well as on the turn.
    ASSERT_TRUE(game().rules.opponent_turn);
    EXPECT_FALSE(
        engine::SceneManager::find("ai_thinking")->find_child("aithink")->active_in_hierarchy());
}

// Presses that reach the cells in the frame of the player's move (a double click, two fingers)
// or while the computer thinks make no second mark: one circle, then the computer's one cross.
TEST_F(MatchScreen, OneMarkPerTurnWhateverTheNumberOfPresses) {
    struct Case {
        const char* what;
        std::vector<std::string> presses; // all in one frame; the first is the player's move
    };
    const std::vector<Case> cases = {
        {"one press", {"0:0"}},
        {"two on one cell", {"0:0", "0:0"}},
        {"two on empty cells", {"0:0", "2:2"}},
        {"three on empty cells", {"0:0", "0:1", "0:2"}},
        {"three, one on the taken cell", {"0:0", "0:0", "2:0"}},
        {"the computer's cell, then two", {"1:1", "0:0", "0:2"}},
    };
    G::aiMode = true;
    G::ai_mistake_percent = 10; // the computer opens, in the centre
    auto count = [this](int mark) {
        int n = 0;
        const match::Board& b = game().rules.board;
        for (int x = 0; x < b.size(); ++x) {
            for (int y = 0; y < b.size(); ++y) {
                n += b.at(x, y) == mark ? 1 : 0;
            }
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G::before_win_line_size = 3; // no rules panel
        start(3, 3);
        frames(100);
        ASSERT_FALSE(game().rules.opponent_turn);
        ASSERT_EQ(count(match::Board::cross), 1);
        for (const std::string& cell : c.presses) {
            engine::Input::tap(*engine::SceneManager::find_path(cell));
        }
        EXPECT_EQ(count(match::Board::circle), 1);
        EXPECT_EQ(count(match::Board::cross), 1);
        ASSERT_TRUE(game().rules.opponent_turn);
        // While the computer thinks the cells take no press at all.
        frames(2);
        EXPECT_FALSE(engine::Input::tap(*engine::SceneManager::find_path("2:1")));
        frames(60);
        ASSERT_FALSE(game().rules.opponent_turn);
        EXPECT_EQ(count(match::Board::circle), 1);
        EXPECT_EQ(count(match::Board::cross), 2);
    }
}

// A skin trial waits only for a video on its way, and says when there is none: at once, or
// once the wait is over; a cancelled wait says nothing later.
TEST_F(MatchScreen, ATrialWaitsOnlyForAVideoOnItsWay) {
    start(3, 3);
    ads::reward_ads* reward = ads::AdMob_Engine::Instance()->reward;
    ASSERT_NE(reward, nullptr);
    reward->reward_ad_is_ready = false;
    reward->reward_ad_req = false;
    game().try_skin(1);
    EXPECT_TRUE(panels().no_video_ui->active_self());
    EXPECT_FALSE(panels().reward_ui->active_self());
    panels().no_video_ui->set_active(false);

    reward->reward_ad_req = true;
    game().try_skin(1);
    EXPECT_TRUE(panels().reward_ui->active_self());
    EXPECT_FALSE(panels().no_video_ui->active_self());
    frames(60 * 16);
    EXPECT_FALSE(panels().reward_ui->active_self());
    EXPECT_TRUE(panels().no_video_ui->active_self());
    panels().no_video_ui->set_active(false);

    game().try_skin(1);
    game().cancel_reward_wait();
    frames(60 * 16);
    EXPECT_FALSE(panels().no_video_ui->active_self());

    // The video comes during the wait: the wait ends at once, and later says nothing.
    game().try_skin(1);
    ASSERT_TRUE(panels().reward_ui->active_self());
    reward->HandleRewardBasedVideoLoaded();
    EXPECT_FALSE(game().waiting_for_video());
    frames(60); // the panel's way out
    EXPECT_FALSE(panels().reward_ui->active_self());
    frames(60 * 16);
    EXPECT_FALSE(panels().no_video_ui->active_self());
    reward->reward_ad_req = false;
}

// A video played to its end pays its reward as the network grants it, with no frame between:
// an undo refill here.
TEST_F(MatchScreen, AWatchedVideoRefillsAnUndoAtOnce) {
    start(3, 3);
    ads::reward_ads* reward = ads::AdMob_Engine::Instance()->reward;
    ASSERT_NE(reward, nullptr);
    game().undo_amount = -1;
    reward->id = 0;
    reward->HandleRewardBasedVideoRewarded({"undo", 1.0});
    EXPECT_EQ(game().undo_amount, 1);
    EXPECT_EQ(engine::Prefs::get_int("undo_amount"), 1);
    EXPECT_FALSE(reward->reward_ad_is_watched) << "the match took the reward";
}

// A window of another shape than the screen shows the skin's backdrop colour in its bars, also
// after a skin change in the match.
TEST_F(MatchScreen, TheWindowsBarsTakeTheSkinsBackdropColour) {
    start(3, 3);
    auto* camera = engine::SceneManager::find_object_of_type<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    const auto same = [](engine::Color a, engine::Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    };
    EXPECT_TRUE(same(camera->background, ui::theme_holder::at(0).style.background));
    engine::Prefs::set_int("skin_" + ui::theme_holder::at(1).skin_name, 1);
    skins().change_skin_id(1);
    frames(60);
    EXPECT_TRUE(same(camera->background, ui::theme_holder::at(1).style.background));
}

} // namespace
