#include "RedisServer.h"

#include "server/cluster/RedisClient.h"
#include "tests/support/FreePort.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace cluster::testing {

namespace {

const char* binary() {
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
        if (::access(path, X_OK) == 0) {
            return path;
        }
    }
    return nullptr;
}

} // namespace

bool RedisServer::available() {
    return binary() != nullptr;
}

RedisServer::RedisServer(int port) : requested_port_(port) {
    char pattern[] = "/tmp/quorvel-redis-XXXXXX";
    if (::mkdtemp(pattern)) {
        dir_ = pattern;
    }
    // Another process may take the port between picking it and the bind: try a few.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) {
        start();
    }
}

RedisServer::~RedisServer() {
    kill();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

bool RedisServer::start() {
    port_ = requested_port_ ? requested_port_ : quorvel_test::free_loopback_port();
    std::string port = std::to_string(port_);
    std::string dir = dir_.string();
    std::vector<std::string> args{
        binary(),          "--port", port,    "--bind", "127.0.0.1",   "--save", "",
        "--appendonly",    "no",     "--dir", dir,      "--daemonize", "no",     "--logfile",
        dir + "/redis.log"};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return false;
    }
    // Ready once it answers; gone if it exits (the port was taken).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        auto address = RedisUrl::parse(url());
        if (auto client = RedisClient::connect(*address, std::chrono::milliseconds(200))) {
            if ((*client)->command({"PING"})) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill();
    return false;
}

void RedisServer::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

} // namespace cluster::testing
