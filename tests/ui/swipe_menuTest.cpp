/*
 * Opens the level list at a chosen progress, then swipes or taps it and checks the page shown and
 * the level handed to the match constants. The open_list helper does the common part: it stores
 * the progress, requests the list and waits for it to open. Stored progress is the last level
 * done, so the next one to play is that number plus one. Tests call open_list again for each case,
 * so no case starts from the page or press left by the one before.
 */
#include "ui/swipe_menu.h"

#include "MenuFixture.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "ui/Menu_Engine.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/swipe_menu_page.h"

namespace ui {
namespace {

class swipe_menuTest : public testing::MenuFixture {
protected:
    // Opens the menu straight on the level list, as after a level.
    swipe_menu& open_list(int current_level) {
        // Both preferences must be stored before open_menu, since the list picks its page and
        // unlocks levels from them as it opens.
        engine::Prefs::set_int("current_level", current_level);
        engine::Prefs::set_int("show_level_selection", 2);
        open_menu();
        wait(0.7);
        return *engine::SceneManager::find_object_of_type<swipe_menu>();
    }
    bool pressable(int level) {
        return find("level_" + std::to_string(level))
            ->get_component<engine::Button>()
            ->interactable;
    }
    // The mark is found by position, as the second child of the level's button, so reordering
    // those children breaks this helper.
    bool current_mark(int level) {
        return find("level_" + std::to_string(level))->child(1)->active_self();
    }
};

TEST_F(swipe_menuTest, OpensOnThePageOfTheNextLevel) {
    const struct {
        int current_level;
        int page;
        int last_pressable;
    } cases[] = {{0, 0, 1}, {16, 1, 17}, {170, 10, 171}};
    for (const auto& c : cases) {
        swipe_menu& list = open_list(c.current_level);
        EXPECT_EQ(list.id, c.page) << c.current_level;
        EXPECT_TRUE(pressable(c.last_pressable)) << c.current_level;
        // A locked level answers a press (it shakes) and starts nothing.
        list.play_level(*find("level_" + std::to_string(c.last_pressable + 1))
                             ->get_component<engine::Button>());
        EXPECT_FALSE(list.change_scene_flag) << c.current_level;
        EXPECT_TRUE(current_mark(c.last_pressable)) << c.current_level;
        // Level 1 may carry the mark only when it is itself the next level, as in the first row.
        EXPECT_FALSE(current_mark(1) && c.last_pressable != 1) << c.current_level;
        EXPECT_TRUE(list.pages[static_cast<std::size_t>(c.page)]->game_object().active_self());
        for (int p = 0; p < c.page; ++p) {
            EXPECT_EQ(list.pages[static_cast<std::size_t>(p)]->target, list.left_page_holder);
        }
        // This is an ASSERT because the lines below index the vector, which would be out of range
        // if it were shorter.
        ASSERT_EQ(list.all_indicators.size(), 10U);
        // Ten indicators serve more than ten pages, so the index wraps: page 10 lights indicator
        // 0, and the last indicator is then hidden.
        EXPECT_EQ(list.all_indicators[static_cast<std::size_t>(c.page % 10)]->sprite,
                  "indicator_select");
        EXPECT_EQ(list.all_indicators[9]->game_object().active_self(), c.page < 10);
    }
}

TEST_F(swipe_menuTest, GiftMarksTellTheSkinSystemWhichLevelsAwardSkins) {
    open_list(0);
    // The vector comparison checks order as well as content. Progress is 0 here, so gifts on
    // levels still locked must be reported too.
    EXPECT_EQ(Unlocked_skin_info::Instance()->level, (std::vector<int>{4, 14, 29, 44, 59, 79, 99}));
}

// A flip needs more than 200 pixels within 0.3 s of the press.
// A quick long swipe flips the page; a slow drag turns it only when it took the page a good
// way (a third of it), else the page snaps back.
TEST_F(swipe_menuTest, AQuickSwipeOrALongDragTurnsThePage) {
    // Every gesture starts at x = 600. A flick to 450 covers 150 pixels, short of the 200 a flip
    // needs, while one to 300 covers 300 and flips. The slow drag to 150 covers 450 and turns the
    // page by distance alone. Dragging right from page 0 has no earlier page to reach, and the
    // vertical case moves 300 pixels without any sideways travel.
    const struct {
        const char* what;
        engine::Vec2 to;
        double seconds;
        int page;
    } cases[] = {
        {"short flick", {450.0F, 1000.0F}, 0.1, 0},
        {"slow short drag", {450.0F, 1000.0F}, 0.6, 0},
        {"slow long drag", {150.0F, 1000.0F}, 0.6, 1},
        {"slow long drag right on the first page", {1000.0F, 1000.0F}, 0.6, 0},
        {"vertical", {600.0F, 1300.0F}, 0.1, 0},
        {"quick swipe left", {300.0F, 1000.0F}, 0.1, 1},
    };
    for (const auto& c : cases) {
        swipe_menu& list = open_list(0);
        swipe({600.0F, 1000.0F}, c.to, c.seconds);
        EXPECT_EQ(list.id, c.page) << c.what;
    }
    swipe_menu& list = open_list(0);
    swipe({600.0F, 1000.0F}, {300.0F, 1000.0F}, 0.1);
    // The first flip gets a second to settle, so the swipe back starts from a resting page.
    wait(1.0);
    swipe({300.0F, 1000.0F}, {600.0F, 1000.0F}, 0.1);
    EXPECT_EQ(list.id, 0);
    EXPECT_TRUE(logged("right_swipe"));
    wait(1.0);
    // The page flipped away glides to its holder and is put away there.
    EXPECT_FALSE(list.pages[1]->game_object().active_self());
    EXPECT_TRUE(list.pages[0]->game_object().active_self());
}

TEST_F(swipe_menuTest, AReplayedLevelDoesNotCountTowardProgress) {
    // With progress at 10 the next level is 11, so level 3 is a replay and only 11 counts.
    const struct {
        int level;
        bool progress;
    } cases[] = {{3, false}, {11, true}};
    for (const auto& c : cases) {
        open_list(10);
        EXPECT_EQ(tap("level_" + std::to_string(c.level)), "ok");
        EXPECT_EQ(match::GameConstants::select_level, c.level);
        EXPECT_EQ(match::GameConstants::progress, c.progress);
        EXPECT_TRUE(match::GameConstants::adventure);
        // The match constants are checked right after the press, but the scene gets three frames
        // to change.
        frames(3);
        EXPECT_EQ(engine::SceneManager::active_scene().name(), "Game");
    }
}

TEST_F(swipe_menuTest, OnlyTheFirstOfTwoQuickPressesStartsALevel) {
    open_list(10);
    EXPECT_EQ(tap("level_2"), "ok");
    // The result of this tap is not checked; what matters is that the level chosen first stays
    // selected.
    tap("level_5");
    EXPECT_EQ(match::GameConstants::select_level, 2);
}

TEST_F(swipe_menuTest, PlayButtonStartsTheNextLevel) {
    open_list(6);
    EXPECT_EQ(tap("play_next_bt"), "ok");
    EXPECT_EQ(match::GameConstants::select_level, 7);
    EXPECT_TRUE(match::GameConstants::progress);
}

TEST_F(swipe_menuTest, LevelsEntryOpensTheListAndBackReturns) {
    // No panel is requested here, so the list is reached through its button, which must also
    // switch adventure mode on.
    open_menu();
    EXPECT_EQ(tap("levels_bt"), "ok");
    wait(0.6);
    EXPECT_TRUE(active("adventure_ui"));
    EXPECT_TRUE(match::GameConstants::adventure);
    EXPECT_EQ(tap("levels_back_bt"), "ok");
    wait(0.6);
    EXPECT_FALSE(active("adventure_ui"));
    // An accepted tap shows that the main menu answers again once the list has closed.
    EXPECT_EQ(tap("quick_game_bt"), "ok");
}

} // namespace
} // namespace ui
