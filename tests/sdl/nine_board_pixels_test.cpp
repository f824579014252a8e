// The nine boards drawn offscreen: the marks show in the skin's side colours on cells that
// stand out from their small boards, in every skin.
#include "match/GameConstants.h"
#include "nine_board/NineBoardScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/WidgetPainter.h"
#include "tests/sdl/OffscreenBackend.h"
#include "tests/support/TestDataFolder.h"
#include "ui/skin.h"
#include "ui/theme_holder.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::Color;

// Renders a scene offscreen and measures, in the pixels read back, what part of a cell has a given
// colour. For each skin the test writes preferences, loads the scene, taps a cell and steps
// frames; then it renders and compares shares with that skin's style. One engine and backend serve
// the whole loop, and frames() steps both in turn.
class NineBoardPixels : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quorvel_test::fresh_data_folder("nine-pixels");
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = 1;
        engine_ = std::make_unique<engine::Engine>(o);
        nine_board::register_special_scene();
        backend_ = quorvel_test::offscreen_backend(*engine_);
        ASSERT_TRUE(backend_);
    }
    // The backend was built on the engine, so it goes first. The skin id outlives the fixture and
    // is put back to 0 for later tests in the process.
    void TearDown() override {
        backend_.reset();
        engine_.reset();
        match::GameConstants::skin_id = 0;
        std::filesystem::remove_all(dir_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step_frame(1.0 / 60.0);
            backend_->after_frame(1.0 / 60.0);
        }
    }
    // How much of a cell shows colour `c`.
    float share(const sdl::Pixels& pixels, const std::string& path, Color c) {
        engine::GameObject* cell = engine::SceneManager::find_path(path);
        EXPECT_NE(cell, nullptr) << path;
        if (!cell) {
            return 0.0F;
        }
        sdl::Placement p = sdl::placement_of(*cell);
        auto& painter = backend_->painter();
        engine::Vec2 centre = painter.to_pixels(p.position);
        // The sampled area is a square as wide as the object: a width of 100 at scale 1 and 0.5
        // pixels per unit gives half = 25, so 50 x 50 pixels.
        float half = p.size.x * p.scale.x * painter.pixels_per_unit() / 2.0F;
        int hits = 0;
        int all = 0;
        for (int y = static_cast<int>(centre.y - half); y < centre.y + half; ++y) {
            for (int x = static_cast<int>(centre.x - half); x < centre.x + half; ++x) {
                Color q = pixels.at(x, y);
                // Each channel may differ by just under 0.08, about 20 steps of 255, which admits
                // slight blending at edges. Alpha is not compared.
                hits += std::abs(q.r - c.r) < 0.08F && std::abs(q.g - c.g) < 0.08F &&
                                std::abs(q.b - c.b) < 0.08F
                            ? 1
                            : 0;
                all += 1;
            }
        }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0F;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdl::SdlBackend> backend_;
};

TEST_F(NineBoardPixels, MarksAndCellsShowInTheSkinsColours) {
    for (int skin_id : {0, 1, 5}) {
        SCOPED_TRACE(skin_id);
        engine::Prefs::set_int("skin_id", skin_id);
        engine::Prefs::set_int("special_progress", 2);
        engine::Prefs::set_int("nine_board_rules_seen", 1);
        engine::SceneManager::load_scene("special");
        frames(2);
        const ui::skin_style& st = ui::theme_holder::at(skin_id).style;
        // The player's circle in the middle board, wherever the computer opens.
        std::string path;
        // The order of the conditions matters: the name is read before the tap and again after it,
        // so a cell counts once the tap has turned "n" into "o". Otherwise 120 frames, two seconds
        // of game time, pass before the next cell is tried.
        for (const char* k : {"#4", "#0", "#8"}) {
            std::string candidate = std::string("game_board/4/") + k;
            engine::GameObject* cell = engine::SceneManager::find_path(candidate);
            ASSERT_NE(cell, nullptr);
            if (cell->name() == "n" && engine::Input::tap(*cell) && cell->name() == "o") {
                path = candidate;
                break;
            }
            frames(120);
        }
        ASSERT_FALSE(path.empty());
        frames(120);
        backend_->render();
        sdl::Pixels pixels = backend_->read_pixels();
        EXPECT_GT(share(pixels, path, st.circle), 0.08F);
        // An empty cell shows the cell colour, its board the board colour around it.
        EXPECT_GT(share(pixels, "game_board/0/#8", st.cell), 0.6F);
        // The cells cover much of their board, so a tenth of its area is enough here, against 0.6
        // for an empty cell.
        EXPECT_GT(share(pixels, "game_board/0", st.board), 0.1F);
    }
}

} // namespace
