// The CPU cost of drawing one frame of an 11x11 match with a growing win line, offscreen with
// the software renderer, at the reference size and at half of it. Prints the mean and the
// 99th percentile over many frames, after a warm-up that fills the texture caches, next to a
// floor measured in the same run: a frame of nothing but the skin's backdrop, the least any
// screen of the game draws.
//
//   quorvel_frame_bench [FRAMES]
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "scenes/GameScene.h"
#include "ui/Board_View.h"
#include "ui/SceneKit.h"
#include "ui/Skins_Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using G = match::GameConstants;

void tap(const std::string& name) {
    if (auto* o = engine::SceneManager::find_path(name)) {
        engine::Input::tap(*o);
    }
}

struct Figures {
    double mean_ms;
    double p99_ms;
};

Figures summary(std::vector<double> costs) {
    std::sort(costs.begin(), costs.end());
    double sum = 0.0;
    for (double c : costs) {
        sum += c;
    }
    std::size_t p99 = std::min(costs.size() - 1, static_cast<std::size_t>(costs.size() * 0.99));
    return {sum / static_cast<double>(costs.size()), costs[p99]};
}

Figures measure(int width, int height, int frames) {
    engine::Engine engine(engine::EngineOptions{{}, 1});
    int sink = engine.log().add_sink([](engine::LogLevel, const std::string&) {});
    scenes::register_game_scene();
    sdl::BackendOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    auto backend = sdl::SdlBackend::create(engine, options);
    if (!backend) {
        std::fprintf(stderr, "frame_bench: %s\n", backend.error().c_str());
        std::exit(1);
    }
    G::aiMode = false;
    G::board_size = 11;
    G::win_line_size = 6;
    engine::SceneManager::load_scene("Game");
    for (int i = 0; i < 90; ++i) {
        engine.step_frame(1.0 / 60.0);
    }
    tap("info_ok_bt");
    for (int i = 0; i < 40; ++i) {
        engine.step_frame(1.0 / 60.0);
    }
    // A full board of marks, and the circles' diagonal from 0:0 to 5:5 completing last.
    auto& game = *engine::SceneManager::find_object_of_type<match::Game_Engine>();
    for (int x = 0; x < 11; ++x) {
        for (int y = 0; y < 11; ++y) {
            if (x != y && (x + y) % 3 != 0) {
                game.rules.board.set(
                    x, y, (x * 7 + y * 3) % 2 == 0 ? match::Board::cross : match::Board::circle);
            }
        }
    }
    auto& view = *engine::SceneManager::find_object_of_type<ui::Board_View>();
    view.refresh_board();
    for (int i = 0; i < 6; ++i) {
        tap(std::to_string(i) + ":" + std::to_string(i));
        if (i < 5) {
            tap(std::to_string(i) + ":10");
        }
    }
    // Let the line start growing, then keep it growing: its end walks from the first cell to
    // the last over and over, with the head, trail and particles following.
    auto* se = engine::SceneManager::find_object_of_type<ui::Skins_Engine>();
    auto* line = se->board_win_line->get_component<engine::LineRenderer>();
    engine::Vec2 from = line->get_position(0);
    engine::Vec2 to = view.end_point;
    std::vector<double> costs;
    const int warm_up = 60;
    for (int i = 0; i < warm_up + frames; ++i) {
        float t = static_cast<float>(i % 90) / 90.0F;
        engine::Vec2 head = engine::lerp(from, to, t);
        line->set_position(1, head);
        se->board_win_line->find_child("head")->rect().position = head;
        auto began = std::chrono::steady_clock::now();
        (*backend)->after_frame(1.0 / 60.0);
        (*backend)->render();
        auto spent = std::chrono::steady_clock::now() - began;
        if (i >= warm_up) {
            costs.push_back(std::chrono::duration<double, std::milli>(spent).count());
        }
    }
    engine.log().remove_sink(sink);
    return summary(std::move(costs));
}

// The floor: the same backend drawing a screen that is only the backdrop.
Figures measure_floor(int width, int height, int frames) {
    engine::Engine engine(engine::EngineOptions{{}, 1});
    int sink = engine.log().add_sink([](engine::LogLevel, const std::string&) {});
    engine::SceneManager::register_scene("floor", [] {
        engine::GameObject* canvas = ui::kit::screen();
        auto& backdrop = ui::kit::node(canvas, "background", {}, {1080.0F, 1920.0F})
                             ->add_component<engine::Image>();
        backdrop.sprite = "gradient:c2=e9dfcc";
        backdrop.color = {0.96F, 0.94F, 0.9F, 1.0F};
    });
    sdl::BackendOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    auto backend = sdl::SdlBackend::create(engine, options);
    if (!backend) {
        std::fprintf(stderr, "frame_bench: %s\n", backend.error().c_str());
        std::exit(1);
    }
    engine::SceneManager::load_scene("floor");
    engine.step_frame(1.0 / 60.0);
    std::vector<double> costs;
    for (int i = 0; i < 60 + frames; ++i) {
        auto began = std::chrono::steady_clock::now();
        (*backend)->after_frame(1.0 / 60.0);
        (*backend)->render();
        auto spent = std::chrono::steady_clock::now() - began;
        if (i >= 60) {
            costs.push_back(std::chrono::duration<double, std::milli>(spent).count());
        }
    }
    engine.log().remove_sink(sink);
    return summary(std::move(costs));
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
        Figures f = measure(w, h, frames);
        Figures floor = measure_floor(w, h, frames);
        std::printf("frame %4dx%-4d  11x11 with a growing win line: mean %.3f ms  p99 %.3f ms  "
                    "(%d frames)\n",
                    w, h, f.mean_ms, f.p99_ms, frames);
        std::printf("floor %4dx%-4d  the backdrop alone:             mean %.3f ms  p99 %.3f ms  "
                    "-> frame / floor: mean %.2fx  p99 %.2fx\n",
                    w, h, floor.mean_ms, floor.p99_ms, f.mean_ms / floor.mean_ms,
                    f.p99_ms / floor.p99_ms);
    }
    return 0;
}
