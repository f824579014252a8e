// Two figures of start-up. BM_LaunchToMenu: from the application's start to the menu's first
// frame inside this process, headless, without the cloud: the engine made, the scenes
// registered, the first scene through start-up and the hand-over to the menu. Game time is
// stepped as fast as the machine allows, so the figure is the work start-up costs; a player
// waits that plus the 2.5 s hand-over and the loading frames at 60 frames a second.
// BM_ProcessToMenu: the whole game process, as a player starts it: `quorvel --headless` from
// its exec to the menu, with a fresh data folder, so that it starts its built-in server (the
// database made, the HTTP workers and the rooms relay) and connects to it, with game time again
// stepped as fast as it goes; wall time, and the CPU of all the process's threads.
#include "apps/quorvel/SceneRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "startup/LaunchScenes.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// CPU seconds every thread of a process has used so far (user and system).
double process_cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) { // utime, stime
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Launch {
    double wall_ms = 0;
    double cpu_ms = 0;
};

// Starts the game on `data_dir` with a script that starts it, steps game time until the menu
// and says so; the figures are taken when that line arrives, then the game quits.
Launch launch_process(const std::filesystem::path& data_dir) {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) {
        throw std::runtime_error("startup bench: pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    const std::string binary = QUORVEL_GAME_BINARY;
    const std::string dir = data_dir.string();
    std::array<char*, 8> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("--headless"),
                              const_cast<char*>("--script"),     const_cast<char*>("-"),
                              const_cast<char*>("--data-dir"),   const_cast<char*>(dir.c_str()),
                              const_cast<char*>("--seed=1"),     nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("startup bench: cannot start " + binary);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    // Game time in frames of 1/60 s, as fast as they go, past the hand-over to the menu (164
    // frames in process).
    const std::string script = "start\nwait 3\nscene\nquit\n";
    [[maybe_unused]] const auto written = ::write(to_child[1], script.data(), script.size());
    ::close(to_child[1]);
    Launch launch;
    std::string output;
    std::array<char, 4096> chunk{};
    bool at_menu = false;
    while (true) {
        const ssize_t n = ::read(from_child[0], chunk.data(), chunk.size());
        if (n <= 0) {
            break;
        }
        output.append(chunk.data(), static_cast<std::size_t>(n));
        if (!at_menu && output.find("scene=") != std::string::npos) {
            launch.wall_ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            launch.cpu_ms = 1e3 * process_cpu_seconds(pid);
            at_menu = true;
        }
    }
    ::close(from_child[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!at_menu || output.find("scene=MenuScene") == std::string::npos) {
        throw std::runtime_error("startup bench: the game did not reach its menu:\n" + output);
    }
    return launch;
}

void BM_ProcessToMenu(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quorvel-process-bench-" + std::to_string(::getpid()));
    double cpu_ms = 0;
    int launches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        Launch launch;
        try {
            launch = launch_process(dir);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.SetIterationTime(launch.wall_ms / 1e3);
        cpu_ms += launch.cpu_ms;
        ++launches;
    }
    state.counters["process_cpu_ms"] = launches > 0 ? cpu_ms / launches : 0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProcessToMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
