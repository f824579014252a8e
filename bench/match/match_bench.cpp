// Cost of one headless frame of the match screen, and of the decision after a mark on a full
// 11x11 board (the four line checks for each side and the draw rule's line searches).
#include "match/Board.h"
#include "match/GameConstants.h"
#include "match/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GameSceneFrame(benchmark::State& state) {
    engine::EngineOptions options;
    options.seed = 1;
    engine::Engine engine(options);
    engine.log().add_sink([](engine::LogLevel, const std::string&) {});
    match::GameConstants::aiMode = false;
    match::GameConstants::adventure = false;
    match::GameConstants::board_size = static_cast<int>(state.range(0));
    match::GameConstants::win_line_size = state.range(0) == 3 ? 3 : 6;
    match::register_game_scene();
    engine::SceneManager::load_scene("Game");
    for (int i = 0; i < 120; ++i) {
        engine.step_frame(1.0 / 60.0); // settle: cells built, background load held
    }
    for (auto _ : state) {
        engine.step_frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_GameSceneFrame)->Arg(3)->Arg(11)->Unit(benchmark::kMicrosecond);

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
