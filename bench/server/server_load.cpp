// Load benchmark of the JSON database on loopback: N concurrent clients, each on its own
// keep-alive connection, alternately write and read their own record for a fixed time. The
// same reads and writes made on the server's storage directly, in this process and with the
// same number of threads, give the floor that the HTTP layer adds to.
//
//     quorvel_server_load [--clients 64] [--seconds 5]

#include "server/Server.h"
#include "server/ServerLog.h"
#include "server/store/Schema.h"
#include "server/store/SqliteDb.h"
#include "server/tree/JsonTree.h"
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

void print(const char* what, const std::vector<Samples>& all, double seconds) {
    std::vector<double> reads, writes;
    for (const auto& s : all) {
        reads.insert(reads.end(), s.read_us.begin(), s.read_us.end());
        writes.insert(writes.end(), s.write_us.begin(), s.write_us.end());
    }
    for (auto [name, data] : {std::pair{"reads", &reads}, std::pair{"writes", &writes}}) {
        auto f = figures(*data, seconds);
        std::printf("%-22s %-6s %10.0f /s   median %8.1f us   p99 %8.1f us\n", what, name,
                    f.per_second, f.median_us, f.p99_us);
    }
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

void over_http(int clients, double seconds) {
    testing_support::TestServer srv([](auto& options) {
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
    print(fmt::format("HTTP, {} clients", clients).c_str(), samples, seconds);
}

void direct(int threads, double seconds) {
    testing_support::TempDir dir;
    server::SqliteDb db(dir.path() / "direct.db");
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
    print(fmt::format("SQLite direct, {} thr", threads).c_str(), samples, seconds);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load benchmark of the server's JSON database on loopback"};
    int clients = 64;
    double seconds = 5;
    app.add_option("--clients", clients)->check(CLI::Range(1, 1024));
    app.add_option("--seconds", seconds)->check(CLI::Range(0.1, 600.0));
    CLI11_PARSE(app, argc, argv);
    server::ServerLog::set_level(server::LogSeverity::Off);
    over_http(clients, seconds);
    direct(clients, seconds);
    return 0;
}
