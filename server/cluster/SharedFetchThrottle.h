#pragma once

#include "server/cluster/RedisClient.h"
#include "server/config/FetchThrottle.h"

#include <atomic>
#include <memory>
#include <string>

namespace cluster {

// The remote-configuration fetch window of every caller in Redis, counted the way WindowLimit
// counts it on one node: a sorted set of the fetch times per caller, trimmed to the window
// and expiring with it, so idle callers cost nothing.
class SharedFetchThrottle final : public server::FetchThrottle {
public:
    SharedFetchThrottle(std::unique_ptr<RedisClient> redis, std::string node_id)
        : redis_(std::move(redis)), node_id_(std::move(node_id)) {}

    engine::Result<std::optional<std::int64_t>> admit(const std::string& key, std::int64_t now_ms,
                                                      server::WindowRule rule) override;

private:
    std::unique_ptr<RedisClient> redis_;
    std::string node_id_;
    std::atomic<std::uint64_t> next_{0}; // tells apart fetches of one millisecond
};

} // namespace cluster
