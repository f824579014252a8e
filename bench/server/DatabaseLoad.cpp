/*
 * Measures how fast a server's database path handles writes and reads of small JSON records, and
 * how fast the same work goes straight to SQLite or PostgreSQL. Both entry points open their
 * clients first and hand mixed_then_reads a callable that picks client i. That function calls
 * run_threads twice, once with writes and once without, and each thread loops on its own client
 * until a shared stop flag is set. Latencies go into per-thread Samples and are merged into rates
 * and percentiles after the threads are joined.
 */
#include "bench/server/DatabaseLoad.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <libpq-fe.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace server_bench {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using Json = nlohmann::json;
using boost::asio::ip::tcp;

// Latencies of one thread in microseconds. Each thread fills its own instance, so no lock is
// needed; write_us stays empty in a run without writes.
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
    // Connects and signs in with blocking calls, so a constructed client is ready to be timed and
    // a failed sign-in throws here.
    LoadClient(int index, unsigned short port) : stream_(io_) {
        auto& socket = stream_.socket();
        socket.open(tcp::v4());
        // The bind must come before the connect, or the system would choose the source address
        // itself. Port 0 leaves the port to the system.
        socket.bind({client_address(index), 0});
        socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port});
        // Requests are small, so Nagle's algorithm is switched off to keep its waiting out of the
        // latencies.
        socket.set_option(tcp::no_delay(true));
        // The order matters: this call goes out without a token, and the next one needs the token
        // it returns to learn the user id that makes up the path.
        token_ = call("/v1/auth/anonymous", Json::object())["token"];
        path_ = "Production/users/" + call("/v1/auth/me", nullptr)["user_id"].get<std::string>();
    }

    void run(const std::atomic<bool>& stop, Samples& samples, bool writes) {
        // The flag is looked at between rounds, so a round under way when it is set still finishes
        // and is counted.
        for (int i = 0; !stop; ++i) {
            auto started = Clock::now();
            if (writes) {
                call("/v1/db/set",
                     {{"path", path_}, {"value", {{"PlayerName", "Load"}, {"wins", i}}}});
                samples.write_us.push_back(micros_since(started));
                // The clock restarts so that the read's latency leaves out the write before it.
                started = Clock::now();
            }
            call("/v1/db/get", {{"path", path_}});
            samples.read_us.push_back(micros_since(started));
        }
    }

private:
    // Sends one request and waits for its answer. A null body makes it a GET; an empty object is
    // not null, so it is still POSTed, as {}.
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
        // Sets Content-Length from the body, so it has to follow the body's assignment.
        request.prepare_payload();
        http::write(stream_, request);
        http::response<http::string_body> response;
        http::read(stream_, buffer_, response);
        // Any status but 200 throws; inside run_threads that ends the whole run rather than
        // letting failed requests count as fast ones.
        if (response.result_int() != 200) {
            throw std::runtime_error("load client: " + target + " answered " +
                                     std::to_string(response.result_int()) + " " + response.body());
        }
        return Json::parse(response.body());
    }

    // Declared before stream_, which is built on it and must be destroyed first.
    boost::asio::io_context io_;
    beast::tcp_stream stream_;
    // Kept between calls because a read may take in bytes beyond the current response, which the
    // next read on this connection then needs.
    beast::flat_buffer buffer_;
    std::string token_, path_;
};

// Runs work(i, stop, samples[i]) on `count` threads for `seconds`. A thread that fails stops
// the run: its figures would be missing from the total.
template <class Work>
ReadsWrites run_threads(int count, double seconds, Work work) {
    // Sized before any thread starts, so the references handed to the threads stay valid.
    std::vector<Samples> samples(static_cast<std::size_t>(count));
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::string failure;
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is shared
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            try {
                work(i, stop, samples[static_cast<std::size_t>(i)]);
            } catch (const std::exception& e) {
                // Only the first thread to fail gets false back from the exchange and writes the
                // message, so the string has a single writer. It is read after the joins.
                if (!failed.exchange(true)) {
                    failure = e.what();
                }
                stop = true;
            }
        });
    }
    const auto end = start + std::chrono::duration<double>(seconds);
    // Wakes every 10 ms to notice a failure early instead of sleeping through the whole window.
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
    // Taken after the joins, so the rounds that ran past the deadline are matched by the time they
    // took: 1000 reads over 2.01 s count as about 498 a second, not 500.
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> reads, writes;
    for (const auto& s : samples) {
        reads.insert(reads.end(), s.read_us.begin(), s.read_us.end());
        writes.insert(writes.end(), s.write_us.begin(), s.write_us.end());
    }
    // The counts are taken before the vectors are moved from, since arguments have no fixed order
    // of evaluation.
    const auto read_count = static_cast<double>(reads.size());
    const auto write_count = static_cast<double>(writes.size());
    return {figures(read_count, wall, std::move(reads)),
            figures(write_count, wall, std::move(writes))};
}

// The best plain way to keep each player's record and read it back: one row a record,
// written by an upsert in its own short transaction and read by its key, with statements
// prepared once per connection and one connection per thread, so reads run in parallel and
// only writes wait for each other.
constexpr const char* floor_table =
    "CREATE TABLE IF NOT EXISTS floor_records (path TEXT PRIMARY KEY, document TEXT NOT NULL)";

// Accepts the three codes that mean success here: OK from exec and prepare, DONE from a finished
// statement, ROW from a select that found its record.
void check_sqlite(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string("SQLite floor: ") + what + ": " + sqlite3_errmsg(db));
    }
}

// One thread's connection to the SQLite floor, in WAL mode as the server opens its own.
class SqliteFloor {
public:
    explicit SqliteFloor(const std::string& file) {
        // No process-wide lock around each allocation (as the server opens its own).
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            throw std::runtime_error("SQLite floor: cannot open " + file);
        }
        // A writer that finds the database locked retries for up to 5000 ms; without this it would
        // get SQLITE_BUSY at once and end the run.
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        // In WAL mode this setting syncs at checkpoints rather than at each commit.
        exec("PRAGMA synchronous=NORMAL");
        exec(floor_table);
        upsert_ = prepare("INSERT INTO floor_records (path, document) VALUES (?1, ?2) "
                          "ON CONFLICT (path) DO UPDATE SET document = excluded.document");
        select_ = prepare("SELECT document FROM floor_records WHERE path = ?1");
    }
    SqliteFloor(const SqliteFloor&) = delete;
    SqliteFloor& operator=(const SqliteFloor&) = delete;
    ~SqliteFloor() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }

    void write(const std::string& path, const std::string& document) {
        // SQLITE_STATIC makes SQLite use the caller's bytes without a copy, so both strings must
        // live until the step is done. The next call binds new ones before stepping again.
        sqlite3_bind_text(upsert_, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, document.data(), static_cast<int>(document.size()),
                          SQLITE_STATIC);
        int rc = sqlite3_step(upsert_);
        // The reset comes before the check, so the statement is released and can be used again
        // even when the check throws.
        sqlite3_reset(upsert_);
        check_sqlite(db_, rc, "write");
    }

    Json read(const std::string& path) {
        sqlite3_bind_text(select_, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
        int rc = sqlite3_step(select_);
        Json value;
        if (rc == SQLITE_ROW) {
            // The column's text belongs to the statement and is gone after the reset, so it is
            // parsed first.
            value = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)));
        }
        // Ends the read transaction that the step opened. A path with no record gives DONE, which
        // passes the check, and a null value is returned.
        sqlite3_reset(select_);
        check_sqlite(db_, rc, "read");
        return value;
    }

private:
    void exec(const char* sql) {
        check_sqlite(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql);
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        check_sqlite(
            db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr), sql);
        return stmt;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

// One thread's libpq connection to the PostgreSQL floor.
class PostgresFloor {
public:
    explicit PostgresFloor(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            throw std::runtime_error(std::string("PostgreSQL floor: ") + PQerrorMessage(conn_));
        }
        // Drops server notices, such as the one PostgreSQL sends when CREATE TABLE IF NOT EXISTS
        // finds the table already there, as it does for later connections.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        done(PQexec(conn_, floor_table));
        done(PQprepare(conn_, "upsert",
                       "INSERT INTO floor_records (path, document) VALUES ($1, $2) "
                       "ON CONFLICT (path) DO UPDATE SET document = excluded.document",
                       2, nullptr));
        done(PQprepare(conn_, "select", "SELECT document FROM floor_records WHERE path = $1", 1,
                       nullptr));
    }
    PostgresFloor(const PostgresFloor&) = delete;
    PostgresFloor& operator=(const PostgresFloor&) = delete;
    ~PostgresFloor() { PQfinish(conn_); }

    void write(const std::string& path, const std::string& document) {
        const char* values[] = {path.c_str(), document.c_str()};
        // Null lengths and formats mean that the parameters are null-terminated text; the final 0
        // asks for the result as text too.
        done(PQexecPrepared(conn_, "upsert", 2, values, nullptr, nullptr, 0));
    }

    Json read(const std::string& path) {
        const char* values[] = {path.c_str()};
        PGresult* result = PQexecPrepared(conn_, "select", 1, values, nullptr, nullptr, 0);
        check(result);
        Json value;
        if (PQntuples(result) == 1) {
            // The value points into the result, so it is parsed before PQclear.
            value = Json::parse(PQgetvalue(result, 0, 0));
        }
        PQclear(result);
        return value;
    }

private:
    // On failure it frees the result before throwing, having copied the message that lives in it.
    // On success the result stays with the caller, who must clear it.
    void check(PGresult* result) {
        auto status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string why = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error("PostgreSQL floor: " + why);
        }
    }
    void done(PGresult* result) {
        check(result);
        PQclear(result);
    }

    PGconn* conn_;
};

// What LoadClient does, on the floor's own connection with no HTTP in between.
template <class Floor>
void floor_client(Floor& floor, int i, const std::atomic<bool>& stop, Samples& s, bool writes) {
    const auto path = "Production/users/floor" + std::to_string(i);
    for (int n = 0; !stop; ++n) {
        auto started = Clock::now();
        if (writes) {
            // Building the JSON text is timed here, as it is in LoadClient::call, and the parsing
            // in read is timed on both sides as well.
            floor.write(path, Json{{"PlayerName", "Load"}, {"wins", n}}.dump());
            s.write_us.push_back(micros_since(started));
            started = Clock::now();
        }
        (void)floor.read(path);
        s.read_us.push_back(micros_since(started));
    }
}

// The same clients first alternating writes and reads, then only reading.
template <class Client>
DatabaseFigures mixed_then_reads(int clients, double seconds, Client client) {
    // The mixed run goes first so that the reads alone find records already written. Each run
    // lasts `seconds`, so the whole takes about twice that.
    DatabaseFigures out;
    out.mixed = run_threads(clients, seconds,
                            [&](int i, auto& stop, Samples& s) { client(i, stop, s, true); });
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
        // Needs at least one port. With two ports, clients 0 and 2 use the first and client 1 the
        // second.
        pool.push_back(
            std::make_unique<LoadClient>(i, ports[static_cast<std::size_t>(i) % ports.size()]));
    }
    return mixed_then_reads(clients, seconds, [&](int i, auto& stop, Samples& s, bool writes) {
        pool[static_cast<std::size_t>(i)]->run(stop, s, writes);
    });
}

DatabaseFigures database_floor(const std::string& database, int clients, double seconds) {
    const bool postgres = database.starts_with("postgres");
    // One connection a thread, all opened before the window, the table made by the first.
    std::vector<std::unique_ptr<SqliteFloor>> sqlite;
    std::vector<std::unique_ptr<PostgresFloor>> pg;
    for (int i = 0; i < clients; ++i) {
        if (postgres) {
            pg.push_back(std::make_unique<PostgresFloor>(database));
        } else {
            sqlite.push_back(std::make_unique<SqliteFloor>(database));
        }
    }
    return mixed_then_reads(clients, seconds, [&](int i, auto& stop, Samples& s, bool writes) {
        const auto at = static_cast<std::size_t>(i);
        if (postgres) {
            floor_client(*pg[at], i, stop, s, writes);
        } else {
            floor_client(*sqlite[at], i, stop, s, writes);
        }
    });
}

} // namespace server_bench
