// Load benchmark of the JSON database on loopback: N concurrent clients, each on its own
// keep-alive connection, alternately write and read their own record for a fixed time, on
// SQLite and (where PostgreSQL is installed) on a throw-away PostgreSQL cluster. The same reads
// and writes made on SQLite directly, in this process and with the same number of threads, are
// the floor: every figure is also given as a ratio to it, measured in the same run.
//
//     quorvel_server_load [--clients 64] [--seconds 5] [--backend both|sqlite|postgresql]

#include "server/Server.h"
#include "server/ServerLog.h"
#include "server/store/DatabaseLocation.h"
#include "server/store/Schema.h"
#include "server/store/SqliteDb.h"
#include "server/tree/JsonTree.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/TestServer.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Samples {
    std::vector<double> read_us, write_us;
};

struct Figures {
    double per_second, median_us, p99_us;
};

Figures figures(std::vector<double> latencies, double seconds) {
    if (latencies.empty()) {
        return {0, 0, 0};
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
    };
    return {static_cast<double>(latencies.size()) / seconds, at(0.5), at(0.99)};
}

struct ReadsWrites {
    Figures reads, writes;
};

ReadsWrites print(const char* what, const std::vector<Samples>& all, double seconds) {
    std::vector<double> reads, writes;
    for (const auto& s : all) {
        reads.insert(reads.end(), s.read_us.begin(), s.read_us.end());
        writes.insert(writes.end(), s.write_us.begin(), s.write_us.end());
    }
    ReadsWrites out{figures(reads, seconds), figures(writes, seconds)};
    for (auto [name, f] : {std::pair{"reads", out.reads}, std::pair{"writes", out.writes}}) {
        std::printf("%-30s %-6s %10.0f /s   median %8.1f us   p99 %8.1f us\n", what, name,
                    f.per_second, f.median_us, f.p99_us);
    }
    return out;
}

// One client on a keep-alive connection.
class LoadClient {
public:
    explicit LoadClient(unsigned short port) : stream_(io_) {
        stream_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        token_ = call("/v1/auth/anonymous", Json::object())["token"];
        uid_ = call("/v1/auth/me", nullptr)["user_id"];
    }

    Json call(const std::string& target, const Json& body) {
        http::request<http::string_body> request{
            body.is_null() ? http::verb::get : http::verb::post, target, 11};
        request.set(http::field::host, "127.0.0.1");
        if (!token_.empty()) {
            request.set(http::field::authorization, "Bearer " + token_);
        }
        request.keep_alive(true);
        if (!body.is_null()) {
            request.body() = body.dump();
        }
        request.prepare_payload();
        http::write(stream_, request);
        http::response<http::string_body> response;
        http::read(stream_, buffer_, response);
        if (response.result_int() != 200) {
            throw std::runtime_error("load client: " + response.body());
        }
        return Json::parse(response.body());
    }

    void run(const std::atomic<bool>& stop, Samples& samples) {
        auto path = "Production/users/" + uid_;
        for (int i = 0; !stop; ++i) {
            auto started = Clock::now();
            call("/v1/db/set", {{"path", path}, {"value", {{"PlayerName", "Load"}, {"wins", i}}}});
            samples.write_us.push_back(micros_since(started));
            started = Clock::now();
            call("/v1/db/get", {{"path", path}});
            samples.read_us.push_back(micros_since(started));
        }
    }

    static double micros_since(Clock::time_point start) {
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }

private:
    boost::asio::io_context io_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::string token_, uid_;
};

template <class Work>
std::vector<Samples> run_threads(int count, double seconds, Work work) {
    std::vector<Samples> samples(static_cast<std::size_t>(count));
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] { work(i, stop, samples[static_cast<std::size_t>(i)]); });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads) {
        t.join();
    }
    return samples;
}

// `database`: empty for SQLite, else a PostgreSQL URL.
ReadsWrites over_http(int clients, double seconds, const std::string& database) {
    testing_support::TestServer srv([&](auto& options) {
        options.database_url = database;
        options.threads = 4;
        // Every client comes from one address; the limit on new accounts per address would
        // refuse most of them.
        options.limits.accounts_per_address.limit = 1 << 30;
    });
    std::vector<std::unique_ptr<LoadClient>> pool;
    for (int i = 0; i < clients; ++i) {
        pool.push_back(std::make_unique<LoadClient>(srv.port()));
    }
    auto samples = run_threads(clients, seconds, [&](int i, auto& stop, Samples& s) {
        pool[static_cast<std::size_t>(i)]->run(stop, s);
    });
    return print(
        fmt::format("HTTP {}, {} clients", database.empty() ? "SQLite" : "PostgreSQL", clients)
            .c_str(),
        samples, seconds);
}

ReadsWrites direct(int threads, double seconds, const std::string& database, const char* name) {
    auto opened = server::open_database(database);
    auto& db = *opened;
    server::migrate(db);
    server::JsonTree tree(db);
    auto samples = run_threads(threads, seconds, [&](int i, auto& stop, Samples& s) {
        auto path = server::TreePath::parse("Production/users/direct" + std::to_string(i));
        for (int n = 0; !stop; ++n) {
            auto started = Clock::now();
            {
                auto lock = db.lock();
                server::Transaction tx(db);
                tree.write(path, {{"PlayerName", "Load"}, {"wins", n}});
                tx.commit();
            }
            s.write_us.push_back(LoadClient::micros_since(started));
            started = Clock::now();
            {
                auto lock = db.lock();
                (void)tree.read(path);
            }
            s.read_us.push_back(LoadClient::micros_since(started));
        }
    });
    return print(fmt::format("{} direct, {} thr", name, threads).c_str(), samples, seconds);
}

void ratios(const char* what, const ReadsWrites& measured, const ReadsWrites& floor) {
    std::printf("%-30s reads %6.3f x floor   writes %6.3f x floor\n", what,
                measured.reads.per_second / std::max(1.0, floor.reads.per_second),
                measured.writes.per_second / std::max(1.0, floor.writes.per_second));
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load benchmark of the server's JSON database on loopback"};
    int clients = 64;
    double seconds = 5;
    app.add_option("--clients", clients)->check(CLI::Range(1, 1024));
    app.add_option("--seconds", seconds)->check(CLI::Range(0.1, 600.0));
    std::string backend = "both";
    app.add_option("--backend", backend)->check(CLI::IsMember({"both", "sqlite", "postgresql"}));
    CLI11_PARSE(app, argc, argv);
    server::ServerLog::set_level(server::LogSeverity::Off);
    testing_support::TempDir dir;
    auto floor = direct(clients, seconds, (dir.path() / "direct.db").string(), "SQLite");
    if (backend != "postgresql") {
        ratios("HTTP SQLite / floor", over_http(clients, seconds, {}), floor);
    }
    if (backend != "sqlite") {
        std::string why;
        auto* cluster = testing_support::PostgresCluster::shared(&why);
        if (!cluster) {
            std::printf("PostgreSQL skipped: %s\n", why.c_str());
            return backend == "postgresql" ? 1 : 0;
        }
        ratios("PostgreSQL direct / floor",
               direct(clients, seconds, cluster->fresh_database(), "PostgreSQL"), floor);
        ratios("HTTP PostgreSQL / floor", over_http(clients, seconds, cluster->fresh_database()),
               floor);
    }
    return 0;
}
