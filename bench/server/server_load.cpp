// Load benchmark of the JSON database on loopback: N concurrent clients, each on its own
// keep-alive connection, alternately write and read their own record for a fixed time, then only
// read it, on SQLite and (where PostgreSQL is installed) on a throw-away PostgreSQL cluster. Each
// backend's floor is the same reads and writes done the best plain way in this process, one
// thread and one connection a client: every HTTP figure is also given as a ratio to the floor of
// its own backend, measured in the same run.
//
//     quorvel_server_load [--clients 64] [--seconds 5] [--rounds 3] [--threads N] [--backend
//     both|sqlite|postgresql]

#include "bench/server/DatabaseLoad.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/TestServer.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <thread>

namespace {

using server_bench::DatabaseFigures;
using server_bench::Figures;

void print(const std::string& what, const DatabaseFigures& measured) {
    for (auto [name, f] :
         {std::pair{"reads", measured.mixed.reads}, std::pair{"writes", measured.mixed.writes},
          std::pair{"reads alone", measured.reads_alone}}) {
        std::printf("%-30s %-11s %10.0f /s   median %8.1f us   p99 %8.1f us\n", what.c_str(), name,
                    f.per_second, f.median_us, f.p99_us);
    }
}

double ratio(const Figures& measured, const Figures& floor) {
    return measured.per_second / std::max(1.0, floor.per_second);
}

void ratios(const std::string& what, const DatabaseFigures& measured,
            const DatabaseFigures& floor) {
    std::printf("%-30s reads %6.3f x floor   writes %6.3f x floor   reads alone %6.3f x floor\n",
                what.c_str(), ratio(measured.mixed.reads, floor.mixed.reads),
                ratio(measured.mixed.writes, floor.mixed.writes),
                ratio(measured.reads_alone, floor.reads_alone));
}

// `database`: empty for SQLite, else a PostgreSQL URL.
DatabaseFigures over_http(int clients, double seconds, const std::string& database, int threads) {
    testing_support::TestServer srv([&](auto& options) {
        options.database_url = database;
        options.threads = threads;
    });
    auto measured = server_bench::database_over_http({srv.port()}, clients, seconds);
    print(fmt::format("HTTP {}, {} clients", database.empty() ? "SQLite" : "PostgreSQL", clients),
          measured);
    return measured;
}

DatabaseFigures floor(int threads, double seconds, const std::string& database, const char* name) {
    auto measured = server_bench::database_floor(database, threads, seconds);
    print(fmt::format("{} floor, {} thr", name, threads), measured);
    return measured;
}

std::string load_average() {
    std::string text;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, file)) {
            text = line;
        }
        std::fclose(file);
    }
    return text.substr(0, text.find(' '));
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load benchmark of the server's JSON database on loopback"};
    int clients = 64;
    double seconds = 5;
    int rounds = 3;
    app.add_option("--clients", clients)->check(CLI::Range(1, 1024));
    app.add_option("--seconds", seconds)->check(CLI::Range(0.1, 600.0));
    app.add_option("--rounds", rounds, "rounds, each floor beside its HTTP figures")
        ->check(CLI::Range(1, 20));
    int threads = server::ServerOptions{}.threads;
    app.add_option("--threads", threads, "the server's worker threads")->check(CLI::Range(1, 256));
    std::string backend = "both";
    app.add_option("--backend", backend)->check(CLI::IsMember({"both", "sqlite", "postgresql"}));
    CLI11_PARSE(app, argc, argv);
    server::ServerLog::set_level(server::LogSeverity::Off);
    testing_support::PostgresCluster* cluster = nullptr;
    if (backend != "sqlite") {
        std::string why;
        cluster = testing_support::PostgresCluster::shared(&why);
        if (!cluster) {
            std::printf("PostgreSQL skipped: %s\n", why.c_str());
            if (backend == "postgresql") {
                return 1;
            }
        }
    }
    std::printf("%d clients, %.1f s a figure, server threads %d, %u cores\n", clients, seconds,
                threads, std::thread::hardware_concurrency());
    // Each round measures every floor next to the server on the same backend, so that the
    // ratios of a round share the machine's load.
    for (int round = 1; round <= rounds; ++round) {
        std::printf("-- round %d, load average %s\n", round, load_average().c_str());
        if (backend != "postgresql") {
            testing_support::TempDir dir;
            auto sqlite_floor =
                floor(clients, seconds, (dir.path() / "floor.db").string(), "SQLite");
            ratios("HTTP SQLite / SQLite floor", over_http(clients, seconds, {}, threads),
                   sqlite_floor);
        }
        if (cluster) {
            const auto floor_db = cluster->fresh_database();
            auto pg_floor = floor(clients, seconds, floor_db, "PostgreSQL");
            cluster->drop(floor_db);
            const auto server_db = cluster->fresh_database();
            ratios("HTTP PostgreSQL / PG floor", over_http(clients, seconds, server_db, threads),
                   pg_floor);
            cluster->drop(server_db);
        }
    }
    return 0;
}
