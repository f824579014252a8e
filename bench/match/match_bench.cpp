// Cost of one headless frame of the match screen, of a match start (the scene built and its
// first frames run, which make the board), and of the decision after a mark on a full 11x11
// board (the four line checks for each side and the draw rule's line searches).
//
// The match start is read against the start of a bare scene (a screen and nothing else) in
// the same run: the ratio says what building the match screen costs, whatever the machine.
#include "match/Board.h"
#include "match/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "scenes/GameScene.h"
#include "ui/SceneKit.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A quiet engine with the match screen registered for a two-person match on a board of
// `board` (3x3 with three in a row, otherwise six in a row).
std::unique_ptr<engine::Engine> match_engine(int board) {
    engine::EngineOptions options;
    options.seed = 1;
    auto engine = std::make_unique<engine::Engine>(options);
    engine->log().add_sink([](engine::LogLevel, const std::string&) {});
    match::GameConstants::aiMode = false;
    match::GameConstants::adventure = false;
    match::GameConstants::board_size = board;
    match::GameConstants::win_line_size = board == 3 ? 3 : 6;
    scenes::register_game_scene();
    return engine;
}

void BM_GameSceneFrame(benchmark::State& state) {
    auto engine = match_engine(static_cast<int>(state.range(0)));
    engine::SceneManager::load_scene("Game");
    for (int i = 0; i < 120; ++i) {
        engine->step_frame(1.0 / 60.0); // settle: cells built, background load held
    }
    for (auto _ : state) {
        engine->step_frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_GameSceneFrame)->Arg(3)->Arg(11)->Unit(benchmark::kMicrosecond);

// Loads `scene` and runs the two frames after which every component has started.
void start_scene(engine::Engine& engine, const char* scene) {
    engine::SceneManager::load_scene(scene);
    engine.step_frame(1.0 / 60.0);
    engine.step_frame(1.0 / 60.0);
}

void BM_MatchStart(benchmark::State& state) {
    auto engine = match_engine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        start_scene(*engine, "Game");
    }
}
BENCHMARK(BM_MatchStart)->Arg(3)->Arg(11)->Unit(benchmark::kMicrosecond);

// The floor: a scene with only the screen canvas.
void BM_BareSceneStart(benchmark::State& state) {
    engine::EngineOptions options;
    options.seed = 1;
    engine::Engine engine(options);
    engine.log().add_sink([](engine::LogLevel, const std::string&) {});
    engine::SceneManager::register_scene("Bare", [] { ui::kit::screen(); });
    for (auto _ : state) {
        start_scene(engine, "Bare");
    }
}
BENCHMARK(BM_BareSceneStart)->Unit(benchmark::kMicrosecond);

// A full 11x11 board with no six in a row: columns alternate, rows pair up.
match::Board full_board_without_line() {
    match::Board b(11, 6);
    for (int x = 0; x < 11; ++x) {
        for (int y = 0; y < 11; ++y) {
            bool circle = ((x / 2) + y) % 2 == 0;
            b.set(x, y, circle ? match::Board::circle : match::Board::cross);
        }
    }
    return b;
}

void BM_CheckWinFull11x11(benchmark::State& state) {
    match::Board b = full_board_without_line();
    if (b.check_win_ai(match::Board::circle) || b.check_win_ai(match::Board::cross)) {
        state.SkipWithError("the board holds a line");
        return;
    }
    for (auto _ : state) {
        bool line = b.check_win_ai(match::Board::circle) || b.check_win_ai(match::Board::cross);
        bool open = b.any_feasible_window();
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(open);
    }
}
BENCHMARK(BM_CheckWinFull11x11)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
