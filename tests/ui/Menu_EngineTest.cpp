/*
 * Opens the menu through the fixture, taps its controls by name and checks the panels, preferences
 * and match constants that result. Preferences and constants are set before open_menu, because the
 * menu acts on them as it starts. They live outside the scene, so one menu start can leave values
 * for the next. The 0.6 s waits let a panel transition and its half-second input lock run out
 * before the next tap or check.
 */
#include "ui/Menu_Engine.h"

#include "MenuFixture.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Toggle.h"
#include "ui/MenuClickEvent.h"
#include "ui/sound_switch.h"
#include "ui/sounds_control.h"

namespace ui {
namespace {

class Menu_EngineTest : public testing::MenuFixture {};

// What the match screen asks for decides the panel the menu opens on; the request is used up.
TEST_F(Menu_EngineTest, OpensThePanelTheMatchScreenAskedFor) {
    const struct {
        int requested;
        bool ai;
        const char* open;
    } cases[] = {
        {1, true, "QuickGameUi"},
        {1, false, "LocalMultiUi"},
        {2, true, "adventure_ui"},
        {7, true, nullptr},
    };
    for (const auto& c : cases) {
        engine::Prefs::set_int("show_level_selection", c.requested);
        match::GameConstants::aiMode = c.ai;
        open_menu();
        wait(0.6);
        for (const char* panel : {"QuickGameUi", "LocalMultiUi", "adventure_ui"}) {
            // c.open is tested first, so the nullptr row expects all three panels closed and no
            // std::string is built from a null pointer. With request 1 and ai true, only
            // QuickGameUi compares equal.
            EXPECT_EQ(active(panel), c.open && std::string(panel) == c.open)
                << panel << " after " << c.requested;
        }
        // This holds for request 7 too, where none of the three panels opens.
        EXPECT_EQ(find("menu_ui")->rect().scale.x, 0.0F);
        EXPECT_EQ(engine::Prefs::get_int("show_level_selection"), 0);
    }
}

TEST_F(Menu_EngineTest, PanelTransitionsHoldInputForHalfASecond) {
    open_menu();
    EXPECT_EQ(tap("quick_game_bt"), "ok");
    EXPECT_TRUE(active("QuickGameUi"));
    EXPECT_EQ(tap("quick_3x3_bt"), "input locked");
    wait(0.25);
    // A second transition while the first holds input does not stretch or break the lock.
    EXPECT_EQ(tap("quick_back_bt"), "input locked");
    // This makes 0.55 s since the first tap. Had the refused tap at 0.25 s restarted the lock, it
    // would last until 0.75 s and the next tap would fail.
    wait(0.3);
    EXPECT_EQ(tap("quick_back_bt"), "ok");
    wait(0.6);
    EXPECT_FALSE(active("QuickGameUi"));
    EXPECT_EQ(tap("two_players_bt"), "ok");
    wait(0.6);
    EXPECT_EQ(tap("local_11x11_bt"), "ok");
    EXPECT_FALSE(match::GameConstants::aiMode);
    EXPECT_EQ(match::GameConstants::board_size, 11);
    EXPECT_EQ(match::GameConstants::win_line_size, 6);
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "Game");
}

// A panel brought back before the way out of its earlier hide ends stays up.
TEST_F(Menu_EngineTest, PanelBroughtBackQuicklyStaysUp) {
    open_menu();
    auto* menu = engine::SceneManager::find_object_of_type<Menu_Engine>();
    // The animations are called directly because taps would be refused as "input locked" while a
    // transition runs.
    menu->ui_in_animation(menu->QuickGameUi);
    menu->ui_out_animation(menu->QuickGameUi);
    wait(0.2);
    menu->ui_in_animation(menu->QuickGameUi);
    // The check comes 0.8 s after the hide began, long enough for a leftover hide to have switched
    // the panel off.
    wait(0.6);
    EXPECT_TRUE(active("QuickGameUi"));
}

TEST_F(Menu_EngineTest, MenuStartRestoresTheOriginalMistakeRate) {
    // The two rates differ, so the check shows both that a copy took place and in which direction.
    match::GameConstants::ai_oryginal_mistake_percent = 35;
    match::GameConstants::ai_mistake_percent = 90;
    open_menu();
    EXPECT_EQ(match::GameConstants::ai_mistake_percent, 35);
    // Both rates outlive the scene, so they are set to the same value again. The check above is an
    // EXPECT, so this runs even if it fails.
    match::GameConstants::ai_oryginal_mistake_percent = 50;
    match::GameConstants::ai_mistake_percent = 50;
}

TEST_F(Menu_EngineTest, MusicToggleFollowsThePreferenceAndNeverRestartsTheTrack) {
    // The preferences count the other way round from the toggles: 1 means off and 0 means on.
    engine::Prefs::set_int("sounds", 1);
    open_menu();
    auto* sound = engine::SceneManager::find_object_of_type<sounds_control>();
    EXPECT_TRUE(sound->music->is_playing());
    EXPECT_FALSE(sound->effects->enabled());
    EXPECT_FALSE(find("sounds_tg")->get_component<engine::Toggle>()->is_on());
    // The play count serves as a baseline: off and on again must add exactly one play, and a
    // repeated "on" must add none.
    const int plays = sound->music->plays();
    EXPECT_EQ(tap("music_tg"), "ok");
    EXPECT_FALSE(sound->music->is_playing());
    EXPECT_EQ(engine::Prefs::get_int("music"), 1);
    EXPECT_EQ(tap("music_tg"), "ok");
    EXPECT_EQ(sound->music->plays(), plays + 1);
    EXPECT_EQ(engine::Prefs::get_int("music"), 0);
    // Told "on" again while it plays, the track goes on from where it is.
    sound_switch::set(sound_switch::channel::music, true, sound);
    EXPECT_EQ(sound->music->plays(), plays + 1);
}

// The sound button, the top bar's switches and the settings' switches show one state in the
// same pictures, whichever of them changed it.
TEST_F(Menu_EngineTest, EverySoundControlShowsTheOneState) {
    open_menu();
    auto picture = [this](const char* path) {
        return find(path)->get_component<engine::Image>()->sprite;
    };
    // This one button switches music and effects off together, which is why both pictures are
    // expected to change.
    EXPECT_EQ(tap("soundoption"), "ok");
    wait(0.1);
    EXPECT_EQ(picture("music_tg"), "note_off");
    EXPECT_EQ(picture("sounds_tg"), "speaker_off");
    EXPECT_EQ(tap("settings_bt"), "ok");
    wait(0.6);
    EXPECT_EQ(picture("music_toggle"), "note_off");
    EXPECT_EQ(picture("sounds_toggle"), "speaker_off");
    EXPECT_FALSE(find("music_toggle")->get_component<engine::Toggle>()->is_on());
    // Only the music is switched back on here; the checks after the panel closes look for it in
    // the top bar.
    EXPECT_EQ(tap("music_toggle"), "ok");
    EXPECT_EQ(tap("close_settings_bt"), "ok");
    wait(0.6);
    EXPECT_EQ(picture("music_tg"), "note");
    EXPECT_TRUE(find("music_tg")->get_component<engine::Toggle>()->is_on());
    // The settings' switch is checked through this key, while the test of the top bar's switch
    // reads "music"; 0 goes with playing music in both.
    EXPECT_EQ(engine::Prefs::get_int("bgmusic"), 0);
    EXPECT_TRUE(engine::SceneManager::find_object_of_type<sounds_control>()->music->is_playing());
}

TEST_F(Menu_EngineTest, RemoteValuesApplyHalfASecondAfterStartWithoutAService) {
    int completed = 0;
    int token = Menu_Engine::onRemoteConfigFetchComplete.add([&] { ++completed; });
    open_menu();
    EXPECT_EQ(completed, 0);
    wait(0.6);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(logged("FIREBASE-REMOTE_CONFIG - ERROR - AI = 50%"));
    EXPECT_TRUE(logged("Multiplayer Status: False"));
    // The handler holds a reference to the local counter, so it must be removed before the test
    // returns; a later fetch would otherwise write to a variable that is gone.
    Menu_Engine::onRemoteConfigFetchComplete.remove(token);
}

// The custom game plays the sliders' board against the computer; the next menu start puts the
// remote mistake rate back.
TEST_F(Menu_EngineTest, CustomGamePlaysTheSlidersBoard) {
    open_menu();
    EXPECT_EQ(tap("custom_game_bt"), "ok");
    wait(0.6);
    find("board_slider")->get_component<engine::Slider>()->set_value(7.0F);
    find("line_slider")->get_component<engine::Slider>()->set_value(9.0F);
    find("mistake_slider")->get_component<engine::Slider>()->set_value(80.0F);
    EXPECT_EQ(tap("custom_play_bt"), "ok");
    EXPECT_EQ(match::GameConstants::board_size, 7);
    // The line slider asked for 9, but a line cannot be longer than the board's side, so the 7 of
    // the board wins.
    EXPECT_EQ(match::GameConstants::win_line_size, 7);
    EXPECT_EQ(match::GameConstants::ai_mistake_percent, 80);
    EXPECT_TRUE(match::GameConstants::aiMode);
    EXPECT_FALSE(match::GameConstants::adventure);
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "Game");
    // The 80 chosen for the custom game must not survive into this second menu start.
    open_menu();
    EXPECT_EQ(match::GameConstants::ai_mistake_percent,
              match::GameConstants::ai_oryginal_mistake_percent);
}

} // namespace
} // namespace ui
