// What the operator's dashboard costs on a store of a busy year: the figures of 30 days and of
// the longest range (366 days), and drawing the page, against the floor of one pass over the
// same events (counting them and their devices). Ratios to the floor are what to compare.
//
//     dashboard_bench [--benchmark_filter=...]

#include "server/dashboard/DashboardFigures.h"
#include "server/dashboard/DashboardPage.h"
#include "server/store/Schema.h"
#include "server/store/SqliteDb.h"
#include "tests/server/support/TestServer.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <memory>

namespace {

constexpr int events = 300'000;
// Each device gets 60 of the events (300,000 / 5,000).
constexpr int devices = 5'000;
constexpr int players = 10'000;
constexpr std::int64_t start_ms = 1'800'000'000'000; // 2027-01-15
constexpr std::int64_t day_ms = 24LL * 3600 * 1000;

// The day (UTC) of a time, as the store files events.
std::string day_of(std::int64_t ms) {
    // The day text comes from the same class that gives the queries their bounds, so stored days
    // and range ends share one format and compare as text.
    return server::DateRange::parse("", "", ms)->to();
}

// A year of play: events spread evenly over 366 days, records, unlocks and ad records.
struct Store {
    // Declared before `db` because the database path needs it; members are destroyed in reverse,
    // so the database closes before its directory goes.
    testing_support::TempDir dir;
    std::unique_ptr<server::SqliteDb> db;

    Store() : db(std::make_unique<server::SqliteDb>(dir.path() / "bench.db")) {
        // The tables must exist before the inserts below are prepared.
        server::migrate(*db);
        auto lock = db->lock();
        // One transaction holds all 320,000 inserts, so SQLite commits once instead of once a row.
        server::Transaction tx(*db);
        const char* names[] = {
            "multiboard3",          "board6",     "btnClick/PlayAgain_9x9_ai_total", "rateus",
            "theme_played_Classic", "nine_boards"};
        auto event =
            db->prepare("INSERT INTO events(received_at, day, service, kind, name, detail, "
                        "time, device, session) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < events; ++i) {
            // Event 0 falls on the newest day, event 365 on the oldest and event 366 on the newest
            // again: 819 or 820 events a day. `day_ms` is 64-bit, which keeps the product from
            // overflowing an int.
            auto time = start_ms - (i % 366) * day_ms;
            auto day = day_of(time);
            bool level = i % 3 == 0;
            // SQLite refuses new bindings on a statement that has run until it is reset.
            event.reset();
            event.bind(1, time).bind(2, day).bind(3, level ? "game_analytics" : "analytics");
            event.bind(4, level ? "progression" : "event");
            event.bind(5, level ? "level_" + std::to_string(i % 40 + 1) : names[i % 6]);
            event.bind(6, level ? std::string(R"({"status":"Complete","ai_mistake_percent":50})")
                                : std::string("{}"));
            event.bind(7, time).bind(8, fmt::format("device-{:08}", i % devices));
            // 20,000 sessions, a multiple of the device count, so a session stays with one device:
            // events 0 and 20,000 share both, while event 5,000 is device 0 in another session.
            event.bind(9, fmt::format("launch-{:08}", i % (devices * 4))).run();
        }
        auto node = db->prepare("INSERT INTO nodes(path, json) VALUES(?, ?)");
        for (int i = 0; i < players; ++i) {
            node.reset();
            node.bind(1, fmt::format("Production/users/user{:06}", i));
            node.bind(2, fmt::format(R"({{"RankPoints":{},"Wins":3}})", 500 + i % 1500)).run();
        }
        // No column list, so the values depend on the table having exactly these three columns in
        // this order.
        auto unlock = db->prepare("INSERT INTO achievements VALUES(?, ?, ?)");
        for (int i = 0; i < players; ++i) {
            unlock.reset();
            unlock.bind(1, fmt::format("p{}", i)).bind(2, fmt::format("achievement_{}", i % 20));
            unlock.bind(3, start_ms - (i % 366) * day_ms).run();
        }
        tx.commit();
    }
};

// Filled on the first call, then shared by the benchmarks, which only read it.
Store& store() {
    static Store s;
    return s;
}

// Both ends count, hence `days - 1`: 30 days start 29 days before `start_ms` and cover 24,600
// events.
server::DateRange range_of(int days) {
    return *server::DateRange::parse(day_of(start_ms - (days - 1) * day_ms), "", start_ms);
}

void floor_pass(benchmark::State& state) {
    auto range = range_of(static_cast<int>(state.range(0)));
    // Fetched ahead of the loop, so filling the store is not timed here.
    auto& db = *store().db;
    for (auto _ : state) {
        auto lock = db.lock();
        auto pass = db.prepare("SELECT COUNT(*), COUNT(DISTINCT device) FROM events "
                               "WHERE day BETWEEN ? AND ?");
        pass.bind(1, range.from()).bind(2, range.to()).step();
        benchmark::DoNotOptimize(pass.integer(1));
    }
}

void figures(benchmark::State& state) {
    auto range = range_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(server::dashboard_figures(*store().db, range));
    }
}

void page(benchmark::State& state) {
    auto range = range_of(366);
    // Computed once outside the loop, leaving only the drawing in the measured time.
    auto all = server::dashboard_figures(*store().db, range);
    for (auto _ : state) {
        benchmark::DoNotOptimize(server::dashboard_page(all, range));
    }
}

} // namespace

// The same arguments as `figures`, so each range has its own floor to divide by.
BENCHMARK(floor_pass)->Arg(30)->Arg(366)->Unit(benchmark::kMillisecond);
BENCHMARK(figures)->Arg(30)->Arg(366)->Unit(benchmark::kMillisecond);
BENCHMARK(page)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
