// From the application's start to the menu's first frame, headless: the engine made, the
// scenes registered, the first scene through start-up and the hand-over to the menu. Game time
// is stepped as fast as the machine allows, so the figure is the work start-up costs; a player
// waits that plus the 2.5 s hand-over and the loading frames at 60 frames a second.
#include "apps/quorvel/SceneRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "startup/LaunchScenes.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_LaunchToMenu(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quorvel-startup-bench-" + std::to_string(::getpid()));
    int frames = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        engine::EngineOptions options;
        options.data_dir = dir;
        options.seed = 1;
        engine::Engine engine(options);
        engine.log().add_sink([](engine::LogLevel, const std::string&) {});
        app::register_scenes();
        engine::SceneManager::load_scene(startup::first_scene);
        frames = 0;
        while (engine::SceneManager::active_scene().name() != "MenuScene" && frames < 1000) {
            engine.step_frame(1.0 / 60.0);
            ++frames;
        }
        engine.step_frame(1.0 / 60.0); // the menu's first frame
        benchmark::DoNotOptimize(frames);
    }
    state.counters["frames"] = frames + 1;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaunchToMenu)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
