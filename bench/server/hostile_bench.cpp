// What hostile bodies cost the server: building ordered objects of many keys (the cost the JSON
// bounds cap), the same built by the bounded parse, the count that enforces the bounds alone, and
// health checks answered while four clients flood the server with bodies of 90,000 keys. The floor
// is the same text parsed into unordered objects, and a health check on an idle server.
//
//     hostile_bench [--benchmark_filter=...]

#include "platform/protocol/JsonLimits.h"
#include "tests/server/support/TestServer.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

std::string object_of(std::size_t keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys; ++i) {
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    }
    return text + "}";
}

// The largest body the bounds admit for the ordered parse: 20 objects of 1,000 keys each.
std::string worst_admitted() {
    std::string text = R"({"path": "x", "value": [)";
    for (int i = 0; i < 20; ++i) {
        text += (i ? "," : "") + object_of(1000);
    }
    return text + "]}";
}

void ordered_parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_OrderedObjectOfKeys(benchmark::State& state) {
    ordered_parse(state, object_of(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_OrderedObjectOfKeys)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_OrderedWorstAdmitted(benchmark::State& state) {
    ordered_parse(state, worst_admitted());
}
BENCHMARK(BM_OrderedWorstAdmitted)->Unit(benchmark::kMillisecond);

// The server's own parse of it: the bounds counted by the parser as it builds.
void BM_BoundedWorstAdmitted(benchmark::State& state) {
    auto text = worst_admitted();
    for (auto _ : state) {
        benchmark::DoNotOptimize(protocol::parse_json<nlohmann::ordered_json>(text));
    }
}
BENCHMARK(BM_BoundedWorstAdmitted)->Unit(benchmark::kMillisecond);

void BM_UnorderedWorstAdmitted_Floor(benchmark::State& state) {
    auto text = worst_admitted();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
}
BENCHMARK(BM_UnorderedWorstAdmitted_Floor)->Unit(benchmark::kMillisecond);

void BM_BoundsScanOf90000Keys(benchmark::State& state) {
    auto text = object_of(90000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(protocol::json_limit_problem(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BoundsScanOf90000Keys)->Unit(benchmark::kMillisecond);

// Health-check round trips; with a flood, four other clients post bodies of 90,000 keys
// meanwhile, each as soon as the last was answered.
void health_checks(benchmark::State& state, bool flood) {
    testing_support::TestServer srv([](auto& options) { options.threads = 4; });
    std::string body = R"({"path": "x", "value": )" + object_of(90000) + "}";
    std::atomic<bool> stop{false};
    std::atomic<long> refused{0};
    std::vector<std::thread> attackers;
    for (int i = 0; flood && i < 4; ++i) {
        attackers.emplace_back([&] {
            while (!stop) {
                refused +=
                    testing_support::call(srv.port(), "POST", "/v1/db/set", body).status == 400;
            }
        });
    }
    for (auto _ : state) {
        if (testing_support::call(srv.port(), "GET", "/v1/health").status != 200) {
            state.SkipWithError("a health check failed");
        }
    }
    stop = true;
    for (auto& attacker : attackers) {
        attacker.join();
    }
    state.counters["refused_bodies"] = static_cast<double>(refused.load());
}

void BM_HealthIdle_Peer(benchmark::State& state) {
    health_checks(state, false);
}
BENCHMARK(BM_HealthIdle_Peer)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HealthUnderFlood(benchmark::State& state) {
    health_checks(state, true);
}
BENCHMARK(BM_HealthUnderFlood)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
