// Every label of the game's screens, in every language and every skin's face, is drawn inside
// the plate it sits on: a text too long for its box is drawn smaller (as the painter does), but
// a box wider or taller than its button, card or item would still run the text over the edge,
// and a text made smaller than half its size is no longer legible.
#include "match/GameConstants.h"
#include "nine_board/NineBoardScene.h"
#include "online/MultiplayerScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/Text.h"
#include "platform/locale/TableLocalization.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/Services.h"
#include "scenes/GameScene.h"
#include "tests/support/GameSettingsGuard.h"
#include "tests/support/TestDataFolder.h"
#include "ui/MenuScene.h"
#include "ui/theme_holder.h"

#include <SDL_ttf.h>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

using engine::GameObject;

// Texts are measured at their font size in canvas units, as the painter draws them at the
// reference scale.
class Faces {
public:
    Faces() { EXPECT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    ~Faces() {
        for (auto& [key, font] : fonts_) {
            TTF_CloseFont(font);
        }
        TTF_Quit();
    }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    // The width and height of `text` in the face at `size`; zero when the face is missing.
    engine::Vec2 measure(const std::string& face, int size, const std::string& text) {
        TTF_Font*& font = fonts_[{face, size}];
        if (!font) {
            const std::string path = sdl::BackendOptions{}.font_dir + "/" + face + ".ttf";
            font = TTF_OpenFont(path.c_str(), size);
            EXPECT_NE(font, nullptr) << path << ": " << TTF_GetError();
        }
        int w = 0;
        int h = 0;
        if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
            return {};
        }
        return {static_cast<float>(w), static_cast<float>(h)};
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// The part a label is drawn on: the nearest object, itself or above, with a visible picture.
bool is_plate(const GameObject& o) {
    auto* image = o.get_component<engine::Image>();
    return image && image->enabled() && image->sprite != "none" && image->color.a > 0.05F;
}

class LabelFit : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quorvel_test::fresh_data_folder("label-fit");
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = 1;
        engine_ = std::make_unique<engine::Engine>(o);
        ui::register_menu_scene();
        scenes::register_game_scene();
        nine_board::register_special_scene();
        online::register_multiplayer_scene();
    }
    void TearDown() override {
        engine_.reset();
        services::Services::set_localization(nullptr);
        std::filesystem::remove_all(dir_);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step_frame(1.0 / 60.0);
        }
    }

    // Every label of the loaded scene, shown or not, against its plate.
    void check_labels(const std::string& where) {
        for (GameObject* root : engine::SceneManager::roots()) {
            engine::arrange_layouts(*root);
        }
        for (auto* text : engine::SceneManager::find_objects_of_type<engine::Text>(true)) {
            if (!text->text.empty()) {
                check(*text, where);
            }
        }
    }

    void check(const engine::Text& text, const std::string& where) {
        const GameObject& label = text.game_object();
        const int size = static_cast<int>(std::lround(text.font_size));
        const std::string face = text.font.empty() ? "DejaVuSans-Bold" : text.font;
        const engine::Vec2 natural = faces_.measure(face, size, text.text);
        if (natural.x <= 0.0F) {
            return;
        }
        // The painter draws a text wider than its box smaller, to the box's width.
        const float box = label.rect().size.x;
        const float k = natural.x > box ? box / natural.x : 1.0F;
        const std::string what = where + ": \"" + text.text + "\" (" + label.name() + ")";
        EXPECT_GE(k, 0.5F) << what << " is drawn at " << k << " of its size";
        // Its centre and extent in the plate's frame.
        engine::Vec2 centre{};
        engine::Vec2 scale{1.0F, 1.0F};
        const GameObject* o = &label;
        while (o && !is_plate(*o)) {
            const engine::RectTransform& r = o->rect();
            centre = r.position + engine::Vec2{centre.x * r.scale.x, centre.y * r.scale.y};
            scale = {scale.x * r.scale.x, scale.y * r.scale.y};
            o = o->parent();
        }
        if (!o || o == &label) {
            // On no plate (a screen's text over the backdrop) or a plate of its own.
            return;
        }
        const engine::Vec2 half_plate = o->rect().size * 0.5F;
        // The glyphs' own line spacing leaves room above and below the letters; the letters
        // themselves must stay on the plate.
        const float half_w = natural.x * k * std::abs(scale.x) / 2.0F;
        const float half_h = natural.y * k * std::abs(scale.y) * 0.35F;
        constexpr float slack = 2.0F;
        EXPECT_LE(std::abs(centre.x) + half_w, half_plate.x + slack)
            << what << " runs over the side of " << o->name();
        EXPECT_LE(std::abs(centre.y) + half_h, half_plate.y + slack)
            << what << " runs over the top or bottom of " << o->name();
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    quorvel_test::GameSettingsGuard settings_;
    Faces faces_;
};

TEST_F(LabelFit, EveryLabelStaysOnItsPlateInEveryLanguageAndSkin) {
    for (const char* language : {"en", "pl"}) {
        auto tables = std::make_shared<localisation::TableLocalization>(QUORVEL_LOCALE_DIR);
        tables->set_language(language);
        services::Services::set_localization(tables);
        for (int skin_id = 0; skin_id < static_cast<int>(ui::theme_holder::skins().size());
             ++skin_id) {
            engine::Prefs::set_int("skin_id", skin_id);
            for (const char* scene : {"MenuScene", "Game", "special", "MultiplayerScene"}) {
                engine::SceneManager::load_scene(scene);
                frames(3);
                check_labels(std::string(language) + " " + ui::theme_holder::at(skin_id).skin_name +
                             " " + scene);
            }
        }
    }
}

} // namespace
