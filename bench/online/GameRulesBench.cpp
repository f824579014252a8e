// The relay's work for each call of one whole 3x3 match (seating, start, nine moves, the draw),
// with and without the game's rules. The floor is what the relay does for every call anyway:
// the one-pass read of the frame and the stamped copy. The rules add, for the game's calls,
// reading the parameters and the referee's verdict. Compare the two per call, same run.

#include "platform/protocol/CallFrame.h"
#include "platform/protocol/MatchReferee.h"
#include "platform/protocol/RoomsWire.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using rooms::MatchReferee;

struct Frame {
    int sender;
    std::string text;
};

std::string rpc(std::string_view name, const std::string& args) {
    return R"({"op":"rpc","view":1,"name":")" + std::string(name) + R"(","args":)" + args + "}";
}

// Actor 1 is master and the cross; actor 2 the circle and moves first. o x o / o x x / x o o.
std::vector<Frame> match_frames() {
    std::vector<Frame> frames = {
        {1, rpc("SetPlayersRPC", "[2,1]")},
        {1, rpc("ShowJoinInfoRPC", "[2]")},
        {2, rpc("SetMPPlayerData", R"([2,"Ann",1000,""])")},
        {1, rpc("SetMPPlayerData", R"([1,"Bo",1000,""])")},
        {2, rpc("SetPlayerReadyRPC", "[2]")},
        {1, rpc("SetPlayerReadyRPC", "[1]")},
        {1, rpc("StartGame", "[]")},
    };
    const int moves[][2] = {{2, 0}, {1, 1}, {2, 2}, {1, 4}, {2, 3}, {1, 5}, {2, 7}, {1, 6}, {2, 8}};
    for (auto [actor, cell] : moves) {
        const int fill = actor == 2 ? 1 : 2;
        frames.push_back(
            {actor, rpc("SetButton", "[" + std::to_string(cell) + "," + std::to_string(fill) + "," +
                                         std::to_string(actor) + "]")});
        frames.push_back({actor, rpc("SetTurn", "[" + std::to_string(3 - actor) + "]")});
    }
    frames.push_back({1, rpc("HandleDrawRPC", "[]")});
    return frames;
}

void relay_floor(benchmark::State& state) {
    const auto frames = match_frames();
    const rooms::RoomsLimits limits;
    for (auto _ : state) {
        for (const auto& frame : frames) {
            auto call = rooms::CallFrame::scan(frame.text, limits);
            benchmark::DoNotOptimize(call->stamp(frame.sender));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(frames.size()));
}

void relay_with_rules(benchmark::State& state) {
    const auto frames = match_frames();
    const rooms::RoomsLimits limits;
    const std::vector<int> members = {1, 2};
    for (auto _ : state) {
        MatchReferee referee(3);
        for (const auto& frame : frames) {
            auto call = rooms::CallFrame::scan(frame.text, limits);
            const auto name = call->name.substr(1, call->name.size() - 2);
            if (MatchReferee::is_game_call(name)) {
                auto values = rooms::RoomsWire::values_from_json(
                    nlohmann::json::parse(call->args, nullptr, false), limits.max_args,
                    limits.max_string_bytes);
                referee.follow_room(members, 1);
                if (referee.judge(frame.sender, name, *values)) {
                    state.SkipWithError("an honest call was refused");
                    return;
                }
            }
            benchmark::DoNotOptimize(call->stamp(frame.sender));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(frames.size()));
}

BENCHMARK(relay_floor);
BENCHMARK(relay_with_rules);

} // namespace

BENCHMARK_MAIN();
