#pragma once

#include "platform/engine/Result.h"
#include "server/cluster/RedisReply.h"
#include "server/cluster/RedisUrl.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct redisContext;

namespace cluster {

// A blocking connection to Redis, shared by the threads of one node under a mutex. Every
// command goes as an argument vector, never as formatted text, so nothing a client sends can
// change which command runs. A connection that failed is opened again at the next command, so
// a Redis that comes back is used again; meanwhile each command fails with a clear error and
// waits at most `timeout` for an answer.
class RedisClient {
public:
    // Connects, authenticates and selects the database; the error says why not, without the
    // password.
    static engine::Result<std::unique_ptr<RedisClient>>
    connect(RedisUrl url, std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    engine::Result<RedisReply> command(const std::vector<std::string>& args);
    const RedisUrl& url() const { return url_; }

private:
    RedisClient(RedisUrl url, std::chrono::milliseconds timeout);
    engine::Result<void> open();
    engine::Result<RedisReply> send(const std::vector<std::string>& args);
    void close();

    RedisUrl url_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    redisContext* context_ = nullptr;
};

} // namespace cluster
