// Cost of the computer's decision on its most expensive kind of position: an early board (few
// marks, so nearly every cell is a trial for the win and block steps) where nothing wins, blocks
// or defends, so every scan runs and the decision ends in an attack. One fixed position per
// board size the levels use, from 3x3 to 11x11 (115 empty cells).
//
// Figures are read against two yardsticks measured in the same run, since the machine is shared
// and absolute times drift: BM_WindowWalkFloor walks every window of the four directions once
// and adds up its cells (the least any full-board line scan costs), and BM_PlainDecision is the
// plain decision kept by the tests, on the same positions.
#include "match/Ai_Opponent.h"
#include "match/Board.h"
#include "tests/match/PlainOpponent.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

struct Position {
    int win;
    std::vector<std::string> rows; // 'O' circle, 'X' cross, '.' empty
};

// Indexed by board size; each ends in an attack for a careful computer past its opening.
const Position& position(int size) {
    static const std::vector<Position> positions = {
        {3, {"X..", "...", "..O"}},
        {4, {"....X", "...O.", "O....", "....X", "....."}},
        {5, {".X..X.", "......", "......", "...O..", "......", ".O...."}},
        {5, {"..O..X.", ".......", ".......", ".....X.", ".......", ".......", ".....O."}},
        {5,
         {"........", "........", "..X.O...", "........", "X.......", ".......O", ".O......",
          "....X..."}},
        {5,
         {".........", "..X......", ".........", ".....O..O", ".......X.", "O........", ".........",
          ".X.......", "........."}},
        {5,
         {"..........", "..........", "..........", ".X....X...", ".........O", ".......O..",
          "..X.......", "..........", "..........", "......O..."}},
        {6,
         {"...........", ".........O.", "...........", ".X..X......", "...........", "..O........",
          "...........", "...........", ".......X...", "........O..", "..........."}},
    };
    const int sizes[] = {3, 5, 6, 7, 8, 9, 10, 11};
    int at = static_cast<int>(std::find(std::begin(sizes), std::end(sizes), size) - sizes);
    return positions[static_cast<std::size_t>(at)];
}

match::Board board_of(int size) {
    const Position& p = position(size);
    match::Board b(size, p.win);
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            char c = p.rows[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            b.set(x, y, c == 'O' ? 1 : c == 'X' ? -1 : 0);
        }
    }
    return b;
}

match::AiState careful() {
    match::AiState s;
    s.mistake_percent = 5;
    s.mistake_interval = 20;
    s.ai_first_move = false;
    return s;
}

int first(int, int) {
    return 0;
}

void no_log(const std::string&) {}

bool ends_in_attack(match::Board b) {
    match::AiState s = careful();
    std::string last;
    match::Ai_Opponent ai(b, s, first, [&](const std::string& line) { last = line; });
    ai.choose();
    return last.find("ATTACK") != std::string::npos;
}

template <class Opponent>
void run_decision(benchmark::State& state) {
    match::Board b = board_of(static_cast<int>(state.range(0)));
    if (!ends_in_attack(b)) {
        state.SkipWithError("the position no longer ends in an attack");
        return;
    }
    match::AiState s = careful();
    // The 99th percentile of single calls, clock reads included: a frame budget cares about the
    // slow calls, and the very slowest on a shared machine is the scheduler's, not ours.
    std::vector<double> calls;
    calls.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Opponent ai(b, s, first, no_log);
        match::AiMove move = ai.choose();
        benchmark::DoNotOptimize(move);
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        calls.push_back(took.count());
    }
    auto p99 = calls.begin() + static_cast<std::ptrdiff_t>(calls.size() * 99 / 100);
    std::nth_element(calls.begin(), p99, calls.end());
    state.counters["p99_call_us"] = *p99;
}

void BM_AiDecision(benchmark::State& state) {
    run_decision<match::Ai_Opponent>(state);
}

void BM_PlainDecision(benchmark::State& state) {
    run_decision<match_reference::PlainOpponent>(state);
}

// Every window of every direction, cell by cell, summed once.
void BM_WindowWalkFloor(benchmark::State& state) {
    match::Board b = board_of(static_cast<int>(state.range(0)));
    const int n = b.size();
    const int w = b.win_line();
    for (auto _ : state) {
        int total = 0;
        for (int outer = 0; outer < n; ++outer) {
            for (int s = 0; s + w <= n; ++s) {
                for (int m = 0; m < w; ++m) {
                    total += b.at(s + m, outer) + b.at(outer, s + m);
                }
            }
        }
        for (int i = 0; i + w <= n; ++i) {
            for (int j = 0; j + w <= n; ++j) {
                for (int m = 0; m < w; ++m) {
                    total += b.at(i + m, j + m) + b.at(n - 1 - i - m, j + m);
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
}

double largest(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : {3, 5, 6, 7, 8, 9, 10, 11}) {
        b->Arg(size);
    }
    b->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->ComputeStatistics("max", largest)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_WindowWalkFloor)->Apply(sizes);
BENCHMARK(BM_PlainDecision)->Apply(sizes);
BENCHMARK(BM_AiDecision)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
