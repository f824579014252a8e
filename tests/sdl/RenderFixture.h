/*
 * Runs a real match scene in an offscreen window and lets a test read back the pixels it shows. A
 * test calls start_match first, since the taps and cell lookups need the loaded scene's objects.
 * It then alternates taps with frames, which moves engine and backend on by the same time step,
 * and takes a picture with draw. The colour helpers work on that picture but look up cell
 * positions in the live scene, so both should belong to the same moment.
 */
#pragma once

#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/WidgetPainter.h"
#include "scenes/GameScene.h"
#include "tests/sdl/OffscreenBackend.h"
#include "tests/support/GameSettingsGuard.h"
#include "ui/Skins_Engine.h"
#include "ui/theme_holder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// A match scene drawn offscreen at 540 x 960, driven by taps on its cells as a finger would.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using G = match::GameConstants;
        // With aiMode off, taps place the marks of both sides, which is why the tests alternate
        // circle and cross.
        G::aiMode = false;
        G::adventure = false;
        G::before_win_line_size = 0;
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{{}, 1});
        scenes::register_game_scene();
        backend_ = quorvel_test::offscreen_backend(*engine_);
        ASSERT_TRUE(backend_);
    }

    void TearDown() override {
        // The backend was created from the engine, so it goes first. Both resets do nothing on
        // null, as when SetUp stopped early.
        backend_.reset();
        engine_.reset();
    }

    quorvel_test::GameSettingsGuard settings_;

    void start_match(int board, int win) {
        match::GameConstants::board_size = board;
        match::GameConstants::win_line_size = win;
        engine::SceneManager::load_scene("Game");
        frames(2);
        // A failed assertion inside tap leaves only tap, so the steps after it still run.
        tap("info_ok_bt");
        // The scene's opening fade and the rules panel's exit are over after this.
        frames(90);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step_frame(1.0 / 60.0);
            backend_->after_frame(1.0 / 60.0);
        }
    }

    void tap(const std::string& path) {
        engine::GameObject* o = engine::SceneManager::find_path(path);
        ASSERT_NE(o, nullptr) << path;
        std::string why;
        ASSERT_TRUE(engine::Input::tap(*o, &why)) << path << ": " << why;
    }

    void tap_cell(int x, int y) { tap(std::to_string(x) + ":" + std::to_string(y)); }

    match::Game_Engine& game() {
        return *engine::SceneManager::find_object_of_type<match::Game_Engine>();
    }

    sdl::Pixels draw() {
        backend_->render();
        return backend_->read_pixels();
    }

    // The pixel rectangle of a board cell (its centre and half side in pixels).
    struct Area {
        engine::Vec2 centre;
        float half = 0.0F;
    };
    // The half side comes from the width alone, so cells are taken as square. The cell must exist,
    // as the lookup is not checked.
    Area cell_area(int x, int y) {
        engine::GameObject* cell =
            engine::SceneManager::find_path(std::to_string(x) + ":" + std::to_string(y));
        sdl::Placement p = sdl::placement_of(*cell);
        auto& painter = backend_->painter();
        return {painter.to_pixels(p.position),
                p.size.x * p.scale.x * painter.pixels_per_unit() / 2};
    }
    engine::Vec2 cell_centre(int x, int y) { return cell_area(x, y).centre; }

    // Alpha is ignored and each channel must differ by less than the tolerance: at 0.1, 0.50
    // matches 0.58 but not 0.62.
    static bool near(engine::Color a, engine::Color b, float tolerance = 0.1F) {
        return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
               std::abs(a.b - b.b) < tolerance;
    }

    // How much of a cell shows colour `c` (0..1).
    float share(const sdl::Pixels& pixels, int x, int y, engine::Color c) {
        Area a = cell_area(x, y);
        int hits = 0;
        int all = 0;
        // With centre 100 and half 10 this visits 90 to 109 each way, 400 pixels, so 40 hits give
        // 0.1.
        for (int py = static_cast<int>(a.centre.y - a.half); py < a.centre.y + a.half; ++py) {
            for (int px = static_cast<int>(a.centre.x - a.half); px < a.centre.x + a.half; ++px) {
                hits += near(pixels.at(px, py), c) ? 1 : 0;
                all += 1;
            }
        }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0F;
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdl::SdlBackend> backend_;
};
