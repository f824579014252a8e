/*
 * Measures how long reads and writes of a small player record take, either through the server's
 * HTTP interface or directly on the database in this process. Both routes supply a client function
 * to mixed_then_reads(), which runs it in two timed phases through run_threads(). Each thread
 * fills its own Samples, and these are merged into figures after all threads have been joined.
 */
#include "bench/server/DatabaseLoad.h"

#include "server/store/DatabaseLocation.h"
#include "server/store/Schema.h"
#include "server/tree/JsonTree.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace server_bench {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using Json = nlohmann::json;
using boost::asio::ip::tcp;

struct Samples {
    std::vector<double> read_us, write_us;
};

// The loopback address of client `i` (127.0.1.1 onwards): one each, as players on machines
// of their own.
boost::asio::ip::address_v4 client_address(int i) {
    const auto n = static_cast<std::uint32_t>(i);
    return boost::asio::ip::address_v4((127U << 24) | ((1 + n / 250) << 8) | (1 + n % 250));
}

// One player's client on a keep-alive connection.
class LoadClient {
public:
    LoadClient(int index, unsigned short port) : stream_(io_) {
        auto& socket = stream_.socket();
        socket.open(tcp::v4());
        // Binding before connecting fixes the source address; port 0 leaves the choice of port to
        // the system.
        socket.bind({client_address(index), 0});
        socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port});
        socket.set_option(tcp::no_delay(true));
        // token_ is still empty during this call, so it goes out without an Authorization header.
        // The next call already carries the token and learns the user id that makes up this
        // client's path.
        token_ = call("/v1/auth/anonymous", Json::object())["token"];
        path_ = "Production/users/" + call("/v1/auth/me", nullptr)["user_id"].get<std::string>();
    }

    void run(const std::atomic<bool>& stop, Samples& samples, bool writes) {
        // The flag is checked only between rounds, so a write that succeeds is still followed by
        // its read after the time is up.
        for (int i = 0; !stop; ++i) {
            auto started = Clock::now();
            if (writes) {
                call("/v1/db/set",
                     {{"path", path_}, {"value", {{"PlayerName", "Load"}, {"wins", i}}}});
                samples.write_us.push_back(micros_since(started));
                // Restarting the clock keeps the write out of the read's time.
                started = Clock::now();
            }
            call("/v1/db/get", {{"path", path_}});
            samples.read_us.push_back(micros_since(started));
        }
    }

private:
    // Sends one blocking request and waits for the answer. A null body makes it a GET, anything
    // else a POST with JSON. A status other than 200 throws, which run_threads() turns into the
    // end of the run.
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
        // Sets Content-Length from the body, so it has to come after the body is assigned.
        request.prepare_payload();
        http::write(stream_, request);
        http::response<http::string_body> response;
        // buffer_ is a member because a read may take in bytes beyond the current response, and
        // these belong to the next one.
        http::read(stream_, buffer_, response);
        if (response.result_int() != 200) {
            throw std::runtime_error("load client: " + target + " answered " +
                                     std::to_string(response.result_int()) + " " + response.body());
        }
        return Json::parse(response.body());
    }

    // Declared before stream_, which is constructed from it.
    boost::asio::io_context io_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::string token_, path_;
};

// Runs work(i, stop, samples[i]) on `count` threads for `seconds`. A thread that fails stops
// the run: its figures would be missing from the total.
template <class Work>
ReadsWrites run_threads(int count, double seconds, Work work) {
    // Sized before any thread starts, so the references handed to the threads stay valid and no
    // two threads share an element.
    std::vector<Samples> samples(static_cast<std::size_t>(count));
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::string failure;
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            try {
                work(i, stop, samples[static_cast<std::size_t>(i)]);
            } catch (const std::exception& e) {
                // Only the first thread to fail gets false from exchange() and writes the message,
                // so the string needs no lock; it is read after the joins.
                if (!failed.exchange(true)) {
                    failure = e.what();
                }
                stop = true;
            }
        });
    }
    const auto end = start + std::chrono::duration<double>(seconds);
    while (!stop && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop = true;
    for (auto& t : threads) {
        t.join();
    }
    if (failed) {
        throw std::runtime_error(failure);
    }
    // Taken after the joins, so the time covers the calls that were still running when stop was
    // set, just as the samples do.
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> reads, writes;
    for (const auto& s : samples) {
        reads.insert(reads.end(), s.read_us.begin(), s.read_us.end());
        writes.insert(writes.end(), s.write_us.begin(), s.write_us.end());
    }
    // The counts are taken first because the vectors are moved in the calls below, where the order
    // of evaluating arguments is not fixed.
    const auto read_count = static_cast<double>(reads.size());
    const auto write_count = static_cast<double>(writes.size());
    return {figures(read_count, wall, std::move(reads)),
            figures(write_count, wall, std::move(writes))};
}

// What LoadClient does, on SQLite in this process with no HTTP in between.
void direct_client(server::Database& db, server::JsonTree& tree, int i,
                   const std::atomic<bool>& stop, Samples& s, bool writes) {
    auto path = server::TreePath::parse("Production/users/direct" + std::to_string(i));
    for (int n = 0; !stop; ++n) {
        auto started = Clock::now();
        if (writes) {
            {
                // The lock is taken inside the timed span, so waiting for other clients counts
                // towards the cost. Being declared before tx, it is released after the transaction
                // has ended.
                auto lock = db.lock();
                server::Transaction tx(db);
                tree.write(path, {{"PlayerName", "Load"}, {"wins", n}});
                tx.commit();
            }
            s.write_us.push_back(micros_since(started));
            started = Clock::now();
        }
        {
            auto lock = db.lock();
            (void)tree.read(path);
        }
        s.read_us.push_back(micros_since(started));
    }
}

// The same clients first alternating writes and reads, then only reading.
template <class Client>
DatabaseFigures mixed_then_reads(int clients, double seconds, Client client) {
    DatabaseFigures out;
    out.mixed = run_threads(clients, seconds,
                            [&](int i, auto& stop, Samples& s) { client(i, stop, s, true); });
    // The first run's threads have all been joined by now, so no writes overlap these reads. The
    // write samples stay empty here and only the read figures are kept.
    out.reads_alone = run_threads(clients, seconds, [&](int i, auto& stop, Samples& s) {
                          client(i, stop, s, false);
                      }).reads;
    return out;
}

} // namespace

DatabaseFigures database_over_http(const std::vector<unsigned short>& ports, int clients,
                                   double seconds) {
    // Every client signs in before any starts, so that the window holds only reads and writes.
    std::vector<std::unique_ptr<LoadClient>> pool;
    for (int i = 0; i < clients; ++i) {
        // Clients are spread over the ports in turn: with three ports, client 4 uses ports[1]. The
        // list must not be empty. The pointers let the vector grow without moving a client, whose
        // io_context cannot be moved.
        pool.push_back(
            std::make_unique<LoadClient>(i, ports[static_cast<std::size_t>(i) % ports.size()]));
    }
    return mixed_then_reads(clients, seconds, [&](int i, auto& stop, Samples& s, bool writes) {
        pool[static_cast<std::size_t>(i)]->run(stop, s, writes);
    });
}

DatabaseFigures database_direct(const std::string& database, int clients, double seconds) {
    auto opened = server::open_database(database);
    auto& db = *opened;
    server::migrate(db);
    server::JsonTree tree(db);
    // All clients share this one connection and tree. Capturing them by reference works because
    // the threads are joined before this call returns.
    return mixed_then_reads(clients, seconds, [&](int i, auto& stop, Samples& s, bool writes) {
        direct_client(db, tree, i, stop, s, writes);
    });
}

} // namespace server_bench
