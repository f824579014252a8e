#pragma once

#include "server/Server.h"
#include "server/store/Database.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace testing_support {

// A folder under the system's temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The real server on 127.0.0.1 with an ephemeral port, its database in a temporary folder,
// cheap password hashing, a quiet log and a clock that tests move by hand.
class TestServer {
public:
    using Tweak = std::function<void(server::ServerOptions&)>;

    explicit TestServer(Tweak tweak = {});
    ~TestServer();

    void stop();
    // Stops and starts again on the same database (on a new port).
    void restart();
    void advance_clock(std::int64_t ms) { now_ms_->fetch_add(ms); }
    std::int64_t now_ms() const { return now_ms_->load(); }

    // The port of the running server, or of the last one after stop().
    unsigned short port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
    const std::filesystem::path& dir() const { return dir_.path(); }
    std::filesystem::path remote_config_file() const { return dir() / "remote-config.json"; }
    server::Server& server() { return *server_; }
    // The database the server uses (a file in dir(), or its own PostgreSQL database when
    // the process tests on PostgreSQL), and a new connection to it for seeding and checks.
    const std::string& database() const { return database_; }
    std::unique_ptr<server::Database> open_db() const;

private:
    void start();

    TempDir dir_;
    std::string database_;
    Tweak tweak_;
    std::shared_ptr<std::atomic<std::int64_t>> now_ms_;
    std::unique_ptr<server::Server> server_;
    unsigned short port_ = 0;
};

struct Reply {
    int status = 0;
    nlohmann::ordered_json body;
    std::string error_code() const { return body.value("/error/code"_json_pointer, std::string{}); }
};

// One blocking request to 127.0.0.1:`port`.
Reply call(unsigned short port, const std::string& method, const std::string& target,
           const std::string& body = {}, const std::string& token = {});
Reply post(unsigned short port, const std::string& target, const nlohmann::ordered_json& body,
           const std::string& token = {});
// Sends raw bytes and returns whatever the server answers before closing (or a timeout).
std::string send_raw(unsigned short port, const std::string& bytes);

} // namespace testing_support
