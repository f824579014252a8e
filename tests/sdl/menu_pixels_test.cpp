// The menu's screens drawn offscreen as a player sees them: every screen in the selected
// skin, pictures of disabled components left out, the level list's states and indicators, and
// the custom game's labelled sliders.
#include "match/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/WidgetPainter.h"
#include "tests/sdl/OffscreenBackend.h"
#include "tests/support/TestDataFolder.h"
#include "ui/MenuScene.h"
#include "ui/skin.h"
#include "ui/theme_holder.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

using engine::Color;
using engine::GameObject;

class MenuPixels : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quorvel_test::fresh_data_folder("menu-pixels");
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = 1;
        engine_ = std::make_unique<engine::Engine>(o);
        ui::register_menu_scene();
        engine::SceneManager::register_scene("Game", [] { GameObject::create("match"); });
        backend_ = quorvel_test::offscreen_backend(*engine_);
        ASSERT_TRUE(backend_);
        saved_level_ = match::GameConstants::current_level;
    }
    void TearDown() override {
        backend_.reset();
        engine_.reset();
        match::GameConstants::current_level = saved_level_;
        match::GameConstants::skin_id = 0;
        std::filesystem::remove_all(dir_);
    }

    void open_menu(int skin_id = 0, int current_level = 0) {
        engine::Prefs::set_int("skin_id", skin_id);
        engine::Prefs::set_int("current_level", current_level);
        engine::SceneManager::load_scene("MenuScene");
        frames(70);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step_frame(1.0 / 60.0);
            backend_->after_frame(1.0 / 60.0);
        }
    }
    void tap(const std::string& path) {
        GameObject* o = object(path);
        ASSERT_NE(o, nullptr) << path;
        std::string why;
        ASSERT_TRUE(engine::Input::tap(*o, &why)) << path << ": " << why;
        frames(60);
    }
    sdl::Pixels draw() {
        backend_->render();
        return backend_->read_pixels();
    }
    const ui::skin& look() { return ui::theme_holder::at(match::GameConstants::skin_id); }

    static bool near(Color a, Color b, float tolerance = 0.08F) {
        return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
               std::abs(a.b - b.b) < tolerance;
    }
    // An object by its name and the names below it: "level_5/gift".
    static GameObject* object(const std::string& path) {
        auto slash = path.find('/');
        GameObject* o = engine::SceneManager::find(path.substr(0, slash));
        if (o && slash != std::string::npos) {
            o = o->find(path.substr(slash + 1));
        }
        return o;
    }
    // How much of an object's rectangle (inset by `inset` of its size) shows colour `c`.
    float share(const sdl::Pixels& pixels, const std::string& path, Color c, float inset = 0.0F) {
        GameObject* o = object(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) {
            return 0.0F;
        }
        sdl::Placement p = sdl::placement_of(*o);
        auto& painter = backend_->painter();
        engine::Vec2 centre = painter.to_pixels(p.position);
        float hw = p.size.x * p.scale.x * painter.pixels_per_unit() * (0.5F - inset);
        float hh = p.size.y * p.scale.y * painter.pixels_per_unit() * (0.5F - inset);
        int hits = 0;
        int all = 0;
        for (int y = static_cast<int>(centre.y - hh); y < centre.y + hh; ++y) {
            for (int x = static_cast<int>(centre.x - hw); x < centre.x + hw; ++x) {
                hits += near(pixels.at(x, y), c) ? 1 : 0;
                all += 1;
            }
        }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0F;
    }
    Color at(const sdl::Pixels& pixels, engine::Vec2 canvas) {
        engine::Vec2 px = backend_->painter().to_pixels(canvas);
        return pixels.at(static_cast<int>(px.x), static_cast<int>(px.y));
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdl::SdlBackend> backend_;
    int saved_level_ = 0;
};

// The screens follow the selected skin: the backdrop, the buttons and their labels, the title.
TEST_F(MenuPixels, EveryScreenWearsTheSelectedSkin) {
    for (int skin_id : {0, 1, 6}) {
        SCOPED_TRACE(skin_id);
        open_menu(skin_id);
        const ui::skin_style& st = look().style;
        sdl::Pixels menu = draw();
        EXPECT_TRUE(near(at(menu, {-480.0F, 0.0F}), st.background, 0.12F));
        EXPECT_GT(share(menu, "menu_ui/quick_game_bt", st.button), 0.5F);
        EXPECT_GT(share(menu, "menu_ui/quick_game_bt/label", st.button_text, 0.2F), 0.05F);
        EXPECT_GT(share(menu, "menu_ui/menu_title", st.text), 0.08F);
        for (const char* screen : {"quick_game_bt", "levels_bt", "custom_game_bt"}) {
            SCOPED_TRACE(screen);
            open_menu(skin_id);
            tap(std::string("menu_ui/") + screen);
            sdl::Pixels panel = draw();
            EXPECT_TRUE(near(at(panel, {-500.0F, -900.0F}), st.background, 0.12F));
            EXPECT_FALSE(near(at(panel, {-500.0F, -900.0F}), {1.0F, 1.0F, 1.0F, 1.0F}, 0.04F) &&
                         !near(st.background, {1.0F, 1.0F, 1.0F, 1.0F}, 0.04F));
        }
    }
}

// The main column's notice shows only while it is announced, and then clear of the buttons.
TEST_F(MenuPixels, ComingSoonShowsOnlyWhenAskedAndOverlapsNoButton) {
    open_menu();
    const ui::skin_style& st = look().style;
    const std::string notice = "menu_ui/coming_soon_txt";
    EXPECT_LT(share(draw(), notice, st.text), 0.01F);
    GameObject* soon = object(notice);
    sdl::Placement n = sdl::placement_of(*soon);
    for (const char* button : {"online_bt", "custom_game_bt", "nine_board_bt"}) {
        sdl::Placement b = sdl::placement_of(*object(std::string("menu_ui/") + button));
        EXPECT_GT(std::abs(n.position.y - b.position.y), (n.size.y + b.size.y) / 2.0F) << button;
    }
    GameObject* online = object("menu_ui/online_bt");
    ASSERT_TRUE(engine::Input::tap(*online));
    frames(20);
    EXPECT_GT(share(draw(), notice, st.text), 0.03F);
}

// After a match the menu opens straight on a board-size panel; its heading is there.
TEST_F(MenuPixels, ABoardPanelOpenedAfterAMatchHasItsHeading) {
    for (bool computer : {true, false}) {
        match::GameConstants::aiMode = computer;
        engine::Prefs::set_int("show_level_selection", 1);
        open_menu();
        std::string title = computer ? "QuickGameUi/quick_title" : "LocalMultiUi/local_title";
        EXPECT_GT(share(draw(), title, look().style.text), 0.08F) << title;
    }
}

// Disabled pictures are not drawn: only the gift levels show a gift.
TEST_F(MenuPixels, OnlyGiftLevelsShowTheGiftMark) {
    open_menu(0, 3);
    tap("menu_ui/levels_bt");
    sdl::Pixels list = draw();
    Color gift = look().style.cross;
    // Levels 5 and 15 carry gifts on the first page.
    for (int level : {5, 15}) {
        EXPECT_GT(share(list, "level_" + std::to_string(level) + "/gift", gift), 0.15F) << level;
    }
    for (int level : {1, 2, 4, 6, 7, 16}) {
        EXPECT_LT(share(list, "level_" + std::to_string(level) + "/gift", gift), 0.01F) << level;
    }
}

// Won levels, the level to play and locked levels look apart, and every number reads.
TEST_F(MenuPixels, LevelStatesLookApartAndEveryNumberShows) {
    open_menu(0, 3);
    tap("menu_ui/levels_bt");
    sdl::Pixels list = draw();
    const ui::skin_style& st = look().style;
    // Levels 1-3 are won, 4 is next, 5 on are locked.
    EXPECT_GT(share(list, "level_2", st.button, 0.15F), 0.5F);
    EXPECT_GT(share(list, "level_2/number", st.button_text, 0.2F), 0.03F);
    EXPECT_GT(share(list, "level_4", st.circle), 0.05F); // the ring of the level to play
    EXPECT_GT(share(list, "level_4/number", st.text, 0.2F), 0.03F);
    EXPECT_GT(share(list, "level_5", st.text), 0.02F); // its number and its padlock
    EXPECT_LT(share(list, "level_5", st.button, 0.15F), 0.05F);
    EXPECT_GT(share(list, "level_9/number", st.text, 0.2F), 0.03F);
}

TEST_F(MenuPixels, PageIndicatorsStandInARow) {
    open_menu();
    tap("menu_ui/levels_bt");
    sdl::Pixels list = draw();
    GameObject* holder = object("indicator_holder");
    ASSERT_NE(holder, nullptr);
    std::set<int> xs;
    float y = 0.0F;
    for (const auto& icon : holder->children()) {
        sdl::Placement p = sdl::placement_of(*icon);
        xs.insert(static_cast<int>(p.position.x));
        y = p.position.y;
    }
    EXPECT_EQ(xs.size(), holder->children().size());
    EXPECT_GE(xs.size(), 10U);
    // The first page's indicator is the filled one.
    sdl::Placement first = sdl::placement_of(*holder->children().front());
    EXPECT_TRUE(near(at(list, first.position), look().style.text));
    sdl::Placement second = sdl::placement_of(*holder->children()[1]);
    EXPECT_FALSE(near(at(list, second.position), look().style.text));
    (void)y;
}

// Each slider has its caption, a track, a fill up to its value and a handle at the value.
TEST_F(MenuPixels, CustomGameSlidersShowCaptionTrackAndHandle) {
    open_menu();
    tap("menu_ui/custom_game_bt");
    const ui::skin_style& st = look().style;
    for (const char* name : {"board_slider", "line_slider", "mistake_slider"}) {
        SCOPED_TRACE(name);
        std::string path = std::string("custom_game_ui/") + name;
        sdl::Pixels shown = draw();
        EXPECT_GT(share(shown, path + "_caption", st.text), 0.05F);
        EXPECT_GT(share(shown, path + "/handle", st.button, 0.2F), 0.6F);
        GameObject* slider = object(path);
        auto* value = slider->get_component<engine::Slider>();
        value->set_value(value->max_value);
        frames(2);
        sdl::Placement p = sdl::placement_of(*slider);
        sdl::Pixels moved = draw();
        // The handle has gone to the right end, and the track is filled up to it.
        EXPECT_TRUE(
            near(at(moved, p.position + engine::Vec2{p.size.x / 2.0F - 10.0F, 0.0F}), st.button));
        EXPECT_TRUE(near(at(moved, p.position + engine::Vec2{-p.size.x / 4.0F, 0.0F}), st.button));
        // There the handle keeps clear of the value written after the slider's end (11x11 is
        // the widest): a strip just right of the handle holds no ink of either.
        sdl::Placement h = sdl::placement_of(*object(path + "/handle"));
        int inked = 0;
        for (float x = h.position.x + h.size.x / 2.0F + 2.0F;
             x < h.position.x + h.size.x / 2.0F + 14.0F; x += 1.0F) {
            for (float y = -30.0F; y <= 30.0F; y += 2.0F) {
                Color c = at(moved, engine::Vec2{x, p.position.y + y});
                inked += near(c, st.text) || near(c, st.button) ? 1 : 0;
            }
        }
        EXPECT_EQ(inked, 0);
    }
}

// The sound button sits at the top right where the menu places it for the screen, and its
// picture says when every sound is off.
TEST_F(MenuPixels, SoundButtonSitsTopRightAndShowsWhenAllSoundIsOff) {
    open_menu();
    GameObject* option = object("soundoption");
    ASSERT_NE(option, nullptr);
    sdl::Placement p = sdl::placement_of(*option);
    EXPECT_NEAR(p.position.x, 442.0F, 1.0F); // 540 x 960: 4.42 world units from the centre
    EXPECT_NEAR(p.position.y, 869.0F, 1.0F);
    EXPECT_NEAR(p.size.x * p.scale.x, 104.0F, 1.0F);
    const Color ink = look().style.text;
    sdl::Pixels on = draw();
    EXPECT_GT(share(on, "soundoption", ink), 0.1F);
    tap("soundoption");
    EXPECT_EQ(engine::Prefs::get_int("bgmusic"), 1);
    EXPECT_EQ(engine::Prefs::get_int("fxon"), 1);
    sdl::Pixels off = draw();
    // The struck-out picture differs from the one with sound waves.
    int changed = 0;
    engine::Vec2 c = backend_->painter().to_pixels(p.position);
    for (int y = static_cast<int>(c.y) - 24; y < c.y + 24; ++y) {
        for (int x = static_cast<int>(c.x) - 24; x < c.x + 24; ++x) {
            changed += near(on.at(x, y), off.at(x, y), 0.02F) ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 40);
}

// Behind the buttons fish wander and clouds drift across, faint in the skin's colours; the
// new-skin popup rings its chime when chosen, unless effects are off.
TEST_F(MenuPixels, DecorationsMoveAndThePopupChimesWithEffectsOn) {
    open_menu();
    GameObject* fish = object("decor/fish_1");
    ASSERT_NE(fish, nullptr);
    engine::Vec2 before = fish->rect().position;
    frames(60);
    EXPECT_GT(engine::distance(before, fish->rect().position), 20.0F);
    auto* picture = fish->get_component<engine::Image>();
    EXPECT_LT(picture->color.a, 0.3F); // faint, so no label loses contrast over it
    GameObject* clouds = object("decor/clouds");
    ASSERT_NE(clouds, nullptr);
    GameObject* cloud = clouds->find_child("cloud");
    ASSERT_NE(cloud, nullptr);
    float x = cloud->rect().position.x;
    frames(120);
    EXPECT_GT(cloud->rect().position.x, x + 50.0F);

    GameObject* popup = object("Canvas")->find_child("skin_unlock_popup");
    ASSERT_NE(popup, nullptr);
    auto* chime = popup->get_component<engine::AudioSource>();
    ASSERT_NE(chime, nullptr);
    popup->set_active(true);
    for (int fx : {0, 1}) {
        engine::Prefs::set_int("fxon", fx);
        int plays = chime->plays();
        popup->find_child("skin_accept_bt")->get_component<engine::Button>()->click();
        EXPECT_EQ(chime->plays(), plays + (fx == 0 ? 1 : 0)) << "fxon " << fx;
    }
}

} // namespace
