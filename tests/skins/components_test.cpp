// The small components of sound settings, the custom game panel and decorative motion.
#include "match/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Text.h"
#include "tests/support/GameSettingsGuard.h"
#include "ui/ClickButtonHandler.h"
#include "ui/DarkenBoard.h"
#include "ui/Fading.h"
#include "ui/RandomRotation.h"
#include "ui/custom_game_settings.h"
#include "ui/disableaudiolist.h"
#include "ui/fish.h"
#include "ui/menuscaller.h"
#include "ui/soundbuttononof.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using G = match::GameConstants;

// Gives each test a fresh engine. Components are added to bare objects and stepped by hand, so a
// test decides how many frames pass before it looks.
class Components : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.step_frame(1.0 / 60.0);
        }
    }
    // Declared before the engine and so destroyed after it: the engine's objects are gone when the
    // guard's destructor runs.
    quorvel_test::GameSettingsGuard settings_;
    engine::Engine engine_{engine::EngineOptions{{}, 1}};
};

// Sets only the range. In the win-length test the panel fills in the values from the game
// constants during its first frame.
engine::Slider& slider(GameObject* parent, const char* name, float lo, float hi) {
    auto& s = GameObject::create(name, parent)->add_component<engine::Slider>();
    s.min_value = lo;
    s.max_value = hi;
    s.whole_numbers = true;
    return s;
}

TEST_F(Components, WinLengthSpringsBackToTheBoardSize) {
    G::board_size = 6;
    G::win_line_size = 5;
    G::ai_mistake_percent = 40;
    GameObject* panel = GameObject::create("custom");
    auto& settings = panel->add_component<ui::custom_game_settings>();
    settings.board_slider = &slider(panel, "board", 3, 11);
    settings.line_slider = &slider(panel, "line", 3, 11);
    settings.mistake_slider = &slider(panel, "mistake", 0, 100);
    settings.board_txt = &GameObject::create("board_txt", panel)->add_component<engine::Text>();
    // Every slider reports to the same change_value(), which also runs when the component itself
    // moves a slider.
    for (auto* s : {settings.board_slider, settings.line_slider, settings.mistake_slider}) {
        s->add_listener([&settings](float) { settings.change_value(); });
    }
    frames(1);
    EXPECT_EQ(settings.line_slider->value(), 5.0F);
    EXPECT_EQ(settings.board_txt->text, "6x6");
    // 7 lies within the slider's range of 3 to 11 but exceeds the board of 6. The listener runs
    // inside set_value(), so the slider is back at 6 and the constant stored before the next line,
    // with no frame in between. The board size must not grow to fit.
    settings.line_slider->set_value(7.0F);
    EXPECT_EQ(settings.line_slider->value(), 6.0F);
    EXPECT_EQ(G::win_line_size, 6);
    EXPECT_EQ(G::board_size, 6);
    settings.mistake_slider->set_value(25.0F);
    EXPECT_EQ(G::ai_mistake_percent, 25);
}

// In both preferences 1 means off. The button shows the off sprite only when music and effects are
// both off, while each tag follows just one of the two preferences.
TEST_F(Components, SoundButtonAndTaggedObjectsFollowTheOldSoundSettings) {
    struct Case {
        int bgmusic;
        int fxon;
        const char* sprite;
    };
    GameObject* button = GameObject::create("sound_bt");
    auto& image = button->add_component<engine::Image>();
    button->add_component<ui::soundbuttononof>();
    for (Case c :
         {Case{0, 0, "audioon"}, {1, 0, "audioon"}, {0, 1, "audioon"}, {1, 1, "audiooff"}}) {
        engine::Prefs::set_int("bgmusic", c.bgmusic);
        engine::Prefs::set_int("fxon", c.fxon);
        frames(1);
        EXPECT_EQ(image.sprite, c.sprite) << c.bgmusic << c.fxon;
        EXPECT_EQ(ui::disableaudiolist::wanted_active("togglemusicon"), c.bgmusic == 0);
        EXPECT_EQ(ui::disableaudiolist::wanted_active("togglemusicoff"), c.bgmusic == 1);
        EXPECT_EQ(ui::disableaudiolist::wanted_active("soundeffect"), c.fxon == 0);
        EXPECT_EQ(ui::disableaudiolist::wanted_active("togglefxoff"), c.fxon == 1);
    }
    // wanted_active() answers 1 for shown and 0 for hidden; -1 marks a tag it does not govern.
    EXPECT_EQ(ui::disableaudiolist::wanted_active("Untagged"), -1);
    // The holder hides and shows what it holds, and keeps doing so.
    GameObject* holder = GameObject::create("music_on_icons");
    holder->set_tag("togglemusicon");
    auto& list = holder->add_component<ui::disableaudiolist>();
    GameObject* icon = GameObject::create("icon", holder);
    engine::Prefs::set_int("bgmusic", 1);
    frames(1);
    EXPECT_FALSE(icon->active_self());
    list.enablebgmusic();
    frames(1);
    EXPECT_TRUE(icon->active_self());
}

TEST_F(Components, DarkenBoardDimsWhileAnEndPanelIsUp) {
    GameObject* win = GameObject::create("win");
    win->set_active(false);
    GameObject* dim = GameObject::create("dim");
    auto& image = dim->add_component<engine::Image>();
    auto& darken = dim->add_component<ui::DarkenBoard>();
    // Given on a scale of 255: 204 / 255 = 0.8, the opacity expected below.
    darken.darken = 204.0F;
    darken.win = win;
    frames(1);
    EXPECT_EQ(image.color.a, 0.0F);
    win->set_active(true);
    frames(1);
    EXPECT_FLOAT_EQ(image.color.a, 0.8F);
    EXPECT_EQ(image.color.r, 0.0F);
}

TEST_F(Components, FadingOpensTheSceneAndFlashesOnSkinChange) {
    GameObject* o = GameObject::create("fade");
    auto& fade = o->add_component<ui::Fading>();
    // The test adds no Image; Fading brings its own, and has it as soon as it is added.
    auto* image = o->get_component<engine::Image>();
    ASSERT_NE(image, nullptr);
    frames(30); // half a second at 0.8 per second
    EXPECT_NEAR(fade.alpha, 1.0F - 0.8F * 0.5F, 0.02F);
    // 90 frames in all are 1.5 s, and 0.8 * 1.5 = 1.2 is more than the full range, so alpha must
    // stop at exactly 0.
    frames(60);
    EXPECT_EQ(fade.alpha, 0.0F);
    // Starts again from full opacity with its own speed: after one second 1 - 0.6 = 0.4 is left.
    fade.change_skin_flash(0.6F);
    EXPECT_EQ(image->color.a, 1.0F);
    EXPECT_EQ(image->sprite, fade.skin_change_texture);
    frames(60);
    EXPECT_NEAR(fade.alpha, 0.4F, 0.02F);
    // Reverses the direction towards opaque and returns the speed in use, still 0.6 from the
    // flash. From 0.4 another second leads to 1.0, the upper end.
    EXPECT_EQ(fade.BeginFade(1), 0.6F);
    frames(60);
    EXPECT_EQ(fade.alpha, 1.0F);
}

TEST_F(Components, PressedButtonShrinksToHalfAndComesBack) {
    GameObject* o = GameObject::create("bt");
    // A scale other than 1 shows that the press halves the button's own scale, 2 to 1, and later
    // restores 2 and not a fixed 1.
    o->rect().scale = {2.0F, 2.0F};
    auto& button = o->add_component<engine::Button>();
    o->add_component<ui::ClickButtonHandler>();
    frames(1);
    button.click();
    EXPECT_EQ(o->rect().scale, (engine::Vec2{1.0F, 1.0F}));
    frames(7);
    EXPECT_EQ(o->rect().scale, (engine::Vec2{2.0F, 2.0F}));
}

TEST_F(Components, RandomRotationTurnsSquaresByQuartersOnly) {
    // The angle is drawn at random, so forty pairs are checked against the allowed values: 0, 90,
    // 180 or 270 for squares, and any whole degree from 0 to 359 for round ones.
    for (int i = 0; i < 40; ++i) {
        GameObject* square = GameObject::create("square");
        square->add_component<ui::RandomRotation>();
        GameObject* round = GameObject::create("round");
        round->add_component<ui::RandomRotation>().IsCircle = true;
        frames(1);
        int quarter = static_cast<int>(square->rect().rotation);
        EXPECT_EQ(quarter % 90, 0);
        EXPECT_GE(quarter, 0);
        EXPECT_LT(quarter, 360);
        float any = round->rect().rotation;
        EXPECT_GE(any, 0.0F);
        EXPECT_LT(any, 360.0F);
        EXPECT_EQ(any, static_cast<float>(static_cast<int>(any)));
    }
}

TEST_F(Components, FishTurnsBackBeyondTheEdge) {
    GameObject* o = GameObject::create("fish");
    auto& f = o->add_component<ui::fish>();
    frames(1);
    EXPECT_GE(o->rect().size.x, 70.0F);
    EXPECT_LT(o->rect().size.x, 220.0F);
    // Places the fish far outside, so that the next frame must notice it and choose a heading
    // back.
    o->rect().position = {1000.0F, 0.0F};
    frames(1);
    EXPECT_TRUE(f.turning_back);
    EXPECT_EQ(f.heading, 90.0F);
    // Heading 90 is to the left (forward is the object's up direction): it swims back in.
    o->rect().rotation = 90.0F;
    float x = o->rect().position.x;
    frames(5);
    EXPECT_LT(o->rect().position.x, x);
}

// Offsets belong to particular resolutions, and an unlisted one such as 1000 x 1000 gives an empty
// optional that a caller must check before use. The wide flag may be left out; it is set for 768 x
// 1024 (ratio 0.75) but not for 540 x 960 (0.5625).
TEST(menuscaller, OffsetsByResolution) {
    bool wide = false;
    EXPECT_FLOAT_EQ(*ui::menuscaller::offset_for(540, 960, &wide), 4.42F);
    EXPECT_FALSE(wide);
    EXPECT_FLOAT_EQ(*ui::menuscaller::offset_for(1440, 2960), 3.764F);
    EXPECT_FLOAT_EQ(*ui::menuscaller::offset_for(768, 1024, &wide), 5.6F);
    EXPECT_TRUE(wide);
    EXPECT_FALSE(ui::menuscaller::offset_for(1000, 1000).has_value());
}

} // namespace
