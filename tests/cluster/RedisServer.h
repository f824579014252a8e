#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace cluster::testing {

// A throw-away redis-server on a free loopback port, with no persistence, in a temporary
// folder; stopped and removed with this object. Never the machine's own service.
class RedisServer {
public:
    // Whether redis-server is installed; tests skip without it.
    static bool available();
    // On `port` when given (a test starting it after its clients), else on a free one.
    explicit RedisServer(int port = 0);
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    // Stops it (SIGKILL, as a crash would) and waits for it.
    void kill();

private:
    bool start();

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    int requested_port_ = 0;
};

} // namespace cluster::testing
