// One PostgreSQL and one Redis behind one and then two real quorvel-server nodes on loopback,
// against floors measured in the same run: the database reads and writes a second of 64 HTTP
// clients (split evenly over the nodes), then their reads with no writes, and the rooms relay's
// relayed calls a second, round trip and CPU per call with 200 rooms of two (each room created and
// joined on one node, the rooms split over the nodes). One node on SQLite is measured too, as the
// capacity of a node on its own. Floors: the same reads and writes done the plain way in this
// process, one connection a client (SQLite for the SQLite node, libpq for the PostgreSQL nodes),
// and the plain TCP relay of the rooms benchmark. On one host the nodes share its cores, its
// PostgreSQL and its Redis; the figures say what a second node adds here, not on a host of its own.
//
//     quorvel_cluster_bench [--clients 64] [--seconds 3] [--rooms 200] [--rounds 1]
//                           [--rooms-threads N]

#include "bench/cluster/RelayLoad.h"
#include "bench/server/DatabaseLoad.h"
#include "server/ServerLog.h"
#include "tests/cluster/RedisServer.h"
#include "tests/process/ServerProcess.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/TestServer.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace cluster::bench;
using namespace server_bench;

struct Settings {
    std::string server = QUORVEL_SERVER_BINARY;
    int clients = 64;
    double seconds = 3;
    int rooms = 200;
    int in_flight = 8;
    int client_threads = 8;
    int node_threads = 4;
    int rooms_threads = 0; // 0: the node's own default
    int rounds = 1;
};

struct Row {
    std::string name;
    DatabaseFigures database;
    RelayFigures relay;
};

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The nodes of one set-up, each started with the options they share and a name of its own.
class Nodes {
public:
    Nodes(const Settings& settings, const std::filesystem::path& dir,
          const std::vector<std::string>& shared, int count) {
        for (int i = 0; i < count; ++i) {
            auto args = shared;
            args.insert(args.end(),
                        {"--listen", "127.0.0.1:0", "--threads",
                         std::to_string(settings.node_threads), "--rooms-message-rate",
                         "1000000000", "--remote-config", (dir / "remote-config.json").string()});
            // The load generator's clients all connect from 127.0.0.1: the bounds per address
            // are lifted to the node's totals, or they would be what is measured.
            args.insert(args.end(), {"--rooms-connections-per-address", "4096",
                                     "--rooms-rooms-per-address", "2048"});
            // A shard's 1024 connections are sized for clients held to the message rate; with
            // the rate lifted, a few hundred clients would saturate the one shard they fill, and
            // its core would be what is measured: each new connection goes to the emptiest.
            args.insert(args.end(), {"--rooms-shard-capacity", "0"});
            if (settings.rooms_threads > 0) {
                args.insert(args.end(),
                            {"--rooms-threads", std::to_string(settings.rooms_threads)});
            }
            const bool clustered =
                std::find(shared.begin(), shared.end(), "--redis") != shared.end();
            if (clustered) {
                args.insert(args.end(), {"--node-id", fmt::format("bench-{}", i + 1)});
            }
            auto& node = nodes_.emplace_back(std::make_unique<testing_support::ServerProcess>(
                settings.server, args, dir / fmt::format("node-{}-{}.log", count, i + 1)));
            if (!node->await_ready(clustered ? "cluster-joined" : "")) {
                throw std::runtime_error("a node was not ready: " + node->log_tail());
            }
        }
    }
    std::vector<unsigned short> ports() const {
        std::vector<unsigned short> out;
        for (auto& n : nodes_) {
            out.push_back(n->port());
        }
        return out;
    }
    double cpu_seconds() const {
        double total = 0;
        for (auto& n : nodes_) {
            total += n->cpu_seconds();
        }
        return total;
    }

private:
    std::vector<std::unique_ptr<testing_support::ServerProcess>> nodes_;
};

Row measure(const Settings& s, const std::string& name, const Nodes& nodes, int tag) {
    Row row{name, database_over_http(nodes.ports(), s.clients, s.seconds), {}};
    auto target = rooms_of(nodes.ports(), [&nodes] { return nodes.cpu_seconds(); });
    row.relay = relay_load(*target, s.rooms, s.in_flight, s.client_threads, s.seconds, tag);
    return row;
}

double ratio(double value, double of) {
    return of > 0 ? value / of : 0.0;
}

// Calls lost or out of order anywhere in the run: its relay figures are not to be used.
bool relay_faults = false;

void print_row(const Row& r, const Row& floor, const Row* one_node) {
    relay_faults = relay_faults || r.relay.lost != 0 || r.relay.misordered != 0;
    auto against = [&](double value, double floor_value, double one_value) {
        return one_node ? fmt::format("{:6.3f}x floor {:5.2f}x 1 node", ratio(value, floor_value),
                                      ratio(value, one_value))
                        : fmt::format("{:6.3f}x floor", ratio(value, floor_value));
    };
    const Row& one = one_node ? *one_node : floor;
    fmt::print("{}\n", r.name);
    auto line = [&](const char* what, const Figures& f, const Figures& at_floor,
                    const Figures& at_one) {
        fmt::print("  {:<12} {:9.0f}/s  {}   median {:7.0f} us  p99 {:7.0f} us\n", what,
                   f.per_second, against(f.per_second, at_floor.per_second, at_one.per_second),
                   f.median_us, f.p99_us);
    };
    line("reads", r.database.mixed.reads, floor.database.mixed.reads, one.database.mixed.reads);
    line("writes", r.database.mixed.writes, floor.database.mixed.writes, one.database.mixed.writes);
    line("reads alone", r.database.reads_alone, floor.database.reads_alone,
         one.database.reads_alone);
    fmt::print(
        "  relayed      {:9.0f}/s  {}   round trip median {:5.0f} us ({:.2f}x floor) p99 "
        "{:6.0f} us\n",
        r.relay.calls.per_second,
        against(r.relay.calls.per_second, floor.relay.calls.per_second, one.relay.calls.per_second),
        r.relay.calls.median_us, ratio(r.relay.calls.median_us, floor.relay.calls.median_us),
        r.relay.calls.p99_us);
    const double relayed = r.relay.calls.per_second;
    fmt::print("               server CPU {:.0f}% ({:.2f} us a call), clients' CPU {:.0f}% (while "
               "relaying); lost {}, misordered {}\n",
               100 * r.relay.server_cpu_share,
               relayed > 0 ? 1e6 * r.relay.server_cpu_share / relayed : 0.0,
               100 * r.relay.client_cpu_share, r.relay.lost, r.relay.misordered);
}

// One round: the floors, then each set-up in turn.
void round(const Settings& s, int number, const std::filesystem::path& dir,
           testing_support::PostgresCluster* postgres, const cluster::testing::RedisServer* redis) {
    fmt::print("--- round {} (load average {})\n", number, load_average());
    Row floor{
        "floor: SQLite in this process, plain TCP relay",
        database_floor((dir / fmt::format("floor-{}.db", number)).string(), s.clients, s.seconds),
        {}};
    floor.relay = relay_load(*tcp_floor(), s.rooms, s.in_flight, s.client_threads, s.seconds, 0);
    print_row(floor, floor, nullptr);
    const int tag = number * 10;
    {
        Nodes one(s, dir, {"--db", (dir / fmt::format("node-{}.db", number)).string()}, 1);
        print_row(measure(s, "1 node, SQLite", one, tag + 1), floor, nullptr);
    }
    if (!postgres || !redis) {
        return;
    }
    // PostgreSQL rows against plain libpq on the same cluster, one connection a client.
    Row pg_floor = floor;
    pg_floor.name = "floor: plain libpq, plain TCP relay";
    pg_floor.database = database_floor(postgres->fresh_database(), s.clients, s.seconds);
    print_row(pg_floor, pg_floor, nullptr);
    std::optional<Row> single;
    for (int count : {1, 2}) {
        const auto database = postgres->fresh_database();
        Nodes nodes(s, dir, {"--db", database, "--redis", redis->url()}, count);
        auto row =
            measure(s, fmt::format("{} node{}, PostgreSQL + Redis", count, count > 1 ? "s" : ""),
                    nodes, tag + 1 + count);
        print_row(row, pg_floor, single ? &*single : &row);
        if (!single) {
            single = row;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"One and two quorvel-server nodes on one PostgreSQL and one Redis, on loopback"};
    Settings s;
    app.add_option("--server", s.server, "the quorvel-server to run")->check(CLI::ExistingFile);
    app.add_option("--clients", s.clients, "HTTP clients")->check(CLI::Range(1, 1000));
    app.add_option("--seconds", s.seconds, "each measuring window")->check(CLI::Range(0.5, 60.0));
    app.add_option("--rooms", s.rooms, "rooms of two")->check(CLI::Range(1, 1000));
    app.add_option("--in-flight", s.in_flight, "calls out per room")->check(CLI::Range(1, 64));
    app.add_option("--client-threads", s.client_threads, "threads of the rooms clients")
        ->check(CLI::Range(1, 64));
    app.add_option("--node-threads", s.node_threads, "each node's --threads")
        ->check(CLI::Range(1, 64));
    app.add_option("--rooms-threads", s.rooms_threads,
                   "each node's --rooms-threads (default: the node's, one a core)")
        ->check(CLI::Range(1, 256));
    app.add_option("--rounds", s.rounds, "rounds, each with its own floors")
        ->check(CLI::Range(1, 10));
    CLI11_PARSE(app, argc, argv);
    server::ServerLog::set_level(server::LogSeverity::Off);

    fmt::print("{} cores, load average {}; {} HTTP clients, {} rooms of two x {} calls out, "
               "{} s windows, nodes with --threads {} --rooms-threads {}\n",
               std::thread::hardware_concurrency(), load_average(), s.clients, s.rooms, s.in_flight,
               s.seconds, s.node_threads,
               s.rooms_threads > 0 ? std::to_string(s.rooms_threads) : "(one a core)");
    std::string why;
    auto* postgres = testing_support::PostgresCluster::shared(&why);
    if (!postgres) {
        fmt::print("PostgreSQL skipped: {}\n", why);
    }
    std::optional<cluster::testing::RedisServer> redis;
    if (cluster::testing::RedisServer::available()) {
        redis.emplace();
    }
    if (!redis || !redis->running()) {
        fmt::print("Redis skipped: redis-server is not installed or did not start\n");
        redis.reset();
    }
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "remote-config.json") << "{}\n";
    try {
        for (int i = 1; i <= s.rounds; ++i) {
            round(s, i, dir.path(), postgres, redis ? &*redis : nullptr);
        }
    } catch (const std::exception& e) {
        fmt::print(stderr, "quorvel_cluster_bench: {}\n", e.what());
        return 1;
    }
    fmt::print("load average at the end {}\n", load_average());
    if (relay_faults) {
        fmt::print(stderr, "quorvel_cluster_bench: the relay lost or misordered calls (a node "
                           "closed connections?): its figures are not valid\n");
        return 1;
    }
    return 0;
}
