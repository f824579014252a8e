/*
 * Runs the real server inside the test process and holds the blocking clients that talk to it. The
 * TestServer constructor settles on a database first and start() builds the options around it, so
 * a restart finds the same data, tweak and clock. call() sends a well-formed HTTP request and
 * parses the answer as JSON, while send_raw() passes bytes through untouched, which lets a test
 * send requests that an HTTP library would not write.
 */
#include "tests/server/support/TestServer.h"

#include "server/ServerLog.h"
#include "server/store/DatabaseLocation.h"
#include "tests/server/support/PostgresCluster.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <random>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

TempDir::TempDir() {
    std::random_device seed;
    // The random numbers keep folders of tests running at the same time apart.
    path_ = fs::temp_directory_path() /
            ("quorvel-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

TestServer::TestServer(Tweak tweak)
    : tweak_(std::move(tweak)),
      now_ms_(std::make_shared<std::atomic<std::int64_t>>(1'800'000'000'000)) {
    server::ServerLog::set_level(server::LogSeverity::Off);
    database_ = (dir() / "server.db").string();
    // On PostgreSQL each TestServer gets a database of its own, so tests do not see each other's
    // rows; the SQLite path set above is then replaced by the URL.
    if (testing_on_postgres()) {
        std::string why;
        auto* cluster = PostgresCluster::shared(&why);
        if (!cluster) {
            throw std::runtime_error("test server: " + why);
        }
        database_ = cluster->fresh_database();
    }
    start();
}

TestServer::~TestServer() {
    // The server is stopped before its database is dropped, so it is not cut off in the middle of
    // its work. An exception must not leave a destructor, hence the catch.
    stop();
    if (server::is_postgres_url(database_)) {
        try {
            PostgresCluster::shared()->drop(database_);
        } catch (const std::exception&) {
            // The cluster goes at exit with all it holds.
        }
    }
}

std::unique_ptr<server::Database> TestServer::open_db() const {
    return server::open_database(database_);
}

void TestServer::start() {
    server::ServerOptions options;
    // Port 0 lets the system choose a free port; the real number is known only after the server
    // has started, and is read into port_ at the end.
    options.port = 0;
    options.database = dir() / "server.db";
    if (server::is_postgres_url(database_)) {
        options.database_url = database_;
    }
    options.remote_config = remote_config_file();
    options.threads = 2;
    options.password_ops = 1;
    options.password_memory = 8192;
    // The lambda holds its own share of the counter, so advance_clock() reaches a running server,
    // and time moved by a test stays moved after restart().
    options.clock = [now = now_ms_] { return now->load(); };
    // The tweak comes last so that it can override the settings above, and it is applied again at
    // each restart.
    if (tweak_) {
        tweak_(options);
    }
    auto created = server::Server::create(options);
    if (!created) {
        throw std::runtime_error("test server: " + created.error());
    }
    server_ = std::move(*created);
    if (auto started = server_->start(); !started) {
        throw std::runtime_error("test server: " + started.error());
    }
    port_ = server_->port();
}

void TestServer::stop() {
    // A test may stop the server itself; the destructor's second call then finds nothing to do.
    if (server_) {
        server_->stop();
        server_.reset();
    }
}

void TestServer::restart() {
    stop();
    start();
}

Reply call(unsigned short port, const std::string& method, const std::string& target,
           const std::string& body, const std::string& token) {
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(10));
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) {
        request.set(http::field::authorization, "Bearer " + token);
    }
    request.body() = body;
    request.prepare_payload();
    beast::error_code write_error; // a refused upload may be cut off; its answer still counts
    http::write(stream, request, write_error);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    Reply reply{static_cast<int>(response.result_int()), nullptr};
    // An empty body leaves the JSON null, while a body that is not JSON makes parse() throw and so
    // fails the test.
    if (!response.body().empty()) {
        reply.body = nlohmann::ordered_json::parse(response.body());
    }
    return reply;
}

Reply post(unsigned short port, const std::string& target, const nlohmann::ordered_json& body,
           const std::string& token) {
    return call(port, "POST", target, body.dump(), token);
}

std::string send_raw(unsigned short port, const std::string& bytes) {
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(5));
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    boost::asio::write(stream.socket(), boost::asio::buffer(bytes));
    // Closing only the sending side tells the server that no more input will come, while the
    // answer can still be read.
    stream.socket().shutdown(tcp::socket::shutdown_send);
    std::string answer;
    beast::error_code ec;
    char chunk[4096];
    while (true) {
        auto n = stream.socket().read_some(boost::asio::buffer(chunk), ec);
        // Whatever arrived is kept before the error is looked at. The server's close and a broken
        // connection both end the loop, and the caller gets the bytes read so far.
        answer.append(chunk, n);
        if (ec) {
            break;
        }
    }
    return answer;
}

} // namespace testing_support
