// The CPU cost of whole frames of the game in its window (events, the engine's step, effects,
// drawing and presenting), as the interactive loop runs them at 60 per second: on the menu
// (fish and clouds moving behind it), in an 11x11 match left alone, and in the same match with
// its win line growing every frame. The CPU is the whole process's (the renderer's and the
// audio's threads included) and the share is of one core over the frames' wall time. Next to
// each figure stands a floor measured in the same run: a window of the same kind presenting
// one pre-drawn full-screen picture per frame, the least a frame of the window can cost.
//
// It needs a display (DISPLAY=:N with Xvfb, no GPU: the renderer is software) and runs a
// bounded number of frames:  quorvel_window_frame_bench [FRAMES]
#include "apps/quorvel/GameScriptCommands.h"
#include "apps/quorvel/SceneRegistry.h"
#include "match/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "ui/Board_View.h"
#include "ui/Skins_Engine.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

constexpr double frame_seconds = 1.0 / 60.0;

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Figures {
    double cpu_ms_per_frame = 0.0;
    double core_share = 0.0;
    int drawn = 0;
    int frames = 0;
};

// Runs `frames` frames of `frame` (which returns whether it drew) and measures them.
Figures measure(int frames, const std::function<bool()>& frame) {
    double cpu = process_cpu_seconds();
    double wall = wall_seconds();
    Figures f;
    f.frames = frames;
    for (int i = 0; i < frames; ++i) {
        f.drawn += frame() ? 1 : 0;
    }
    cpu = process_cpu_seconds() - cpu;
    wall = wall_seconds() - wall;
    f.cpu_ms_per_frame = cpu * 1000.0 / frames;
    f.core_share = cpu / wall;
    return f;
}

// The floor: one full-screen texture drawn once, then copied and presented every frame by the
// renderer the game's window takes, paced like the game's loop.
Figures measure_floor(int frames) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = sdl::make_window_renderer(window);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(renderer, picture);
    SDL_SetRenderDrawColor(renderer, 240, 230, 210, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    Uint64 start = SDL_GetPerformanceCounter();
    auto freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Figures f = measure(frames, [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
        if (spent < frame_seconds) {
            SDL_Delay(static_cast<Uint32>((frame_seconds - spent) * 1000.0));
        }
        start = SDL_GetPerformanceCounter();
        return true;
    });
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return f;
}

// One frame as SdlBackend::run makes it.
bool window_frame(engine::Engine& engine, sdl::SdlBackend& backend) {
    backend.pump_events();
    engine.step_frame(frame_seconds);
    backend.after_frame(frame_seconds);
    return backend.show_frame();
}

void tap(const std::string& name) {
    if (auto* o = engine::SceneManager::find_path(name)) {
        engine::Input::tap(*o);
    }
}

enum class Screen { menu, match_still, match_moving };

Figures measure_screen(Screen screen, int frames, const std::filesystem::path& data) {
    engine::Engine engine(engine::EngineOptions{data, 1});
    int sink = engine.log().add_sink([](engine::LogLevel, const std::string&) {});
    app::register_scenes();
    app::set_cloud_enabled(false);
    sdl::BackendOptions options;
    options.audio = false;
    auto backend = sdl::SdlBackend::create(engine, options);
    if (!backend) {
        std::fprintf(stderr, "window_frame_bench: %s\n", backend.error().c_str());
        std::exit(1);
    }
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window_frame(engine, **backend);
        }
    };
    match::GameConstants::aiMode = false;
    match::GameConstants::board_size = 11;
    match::GameConstants::win_line_size = 6;
    app::set_quick_game_shortcut(screen != Screen::menu);
    app::start_game();
    // Past the loading screens to the menu, or past the match's first notice.
    run(240);
    tap("info_ok_bt");
    run(60);
    std::function<void()> move = [] {};
    if (screen == Screen::match_moving) {
        for (int i = 0; i < 6; ++i) {
            tap(std::to_string(i) + ":" + std::to_string(i));
            if (i < 5) {
                tap(std::to_string(i) + ":10");
            }
        }
        run(30);
    }
    Figures f;
    if (screen == Screen::match_moving) {
        auto* se = engine::SceneManager::find_object_of_type<ui::Skins_Engine>();
        auto* view = engine::SceneManager::find_object_of_type<ui::Board_View>();
        auto* line = se->board_win_line->get_component<engine::LineRenderer>();
        engine::Vec2 from = line->get_position(0);
        engine::Vec2 to = view->end_point;
        int i = 0;
        f = measure(frames, [&] {
            engine::Vec2 head = engine::lerp(from, to, static_cast<float>(i++ % 90) / 90.0F);
            line->set_position(1, head);
            se->board_win_line->find_child("head")->rect().position = head;
            return window_frame(engine, **backend);
        });
    } else {
        f = measure(frames, [&] { return window_frame(engine, **backend); });
    }
    backend->reset();
    engine.log().remove_sink(sink);
    return f;
}

void print(const char* what, const Figures& f, const Figures& floor) {
    std::printf("%-34s CPU %6.3f ms/frame  %5.1f %% of a core  drawn %4d of %4d  "
                "-> %5.2fx the floor\n",
                what, f.cpu_ms_per_frame, f.core_share * 100.0, f.drawn, f.frames,
                f.cpu_ms_per_frame / floor.cpu_ms_per_frame);
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(30, std::atoi(argv[1])) : 300;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "window_frame_bench: needs a display (Xvfb :99 & DISPLAY=:99)\n");
        return 1;
    }
    auto data = std::filesystem::temp_directory_path() /
                ("quorvel_window_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Figures floor = measure_floor(frames);
    Figures menu = measure_screen(Screen::menu, frames, data / "menu");
    Figures still = measure_screen(Screen::match_still, frames, data / "still");
    Figures moving = measure_screen(Screen::match_moving, frames, data / "moving");
    std::printf("window frames at 540x960, %d frames each\n", frames);
    print("floor (one picture presented)", floor, floor);
    print("menu", menu, floor);
    print("11x11 match, nothing moving", still, floor);
    print("11x11 match, win line growing", moving, floor);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
