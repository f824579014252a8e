/*
 * Brings a server into the cluster and keeps it there. start() connects to Redis, joins through
 * the registry and only then starts the heartbeat thread, which renews this node's key and sweeps
 * dead nodes until the destructor stops it. The thread and the destructor share `stopping_`,
 * guarded by `mutex_`.
 */
#include "server/cluster/ClusterNode.h"

#include "server/ServerLog.h"

namespace cluster {

engine::Result<std::unique_ptr<ClusterNode>> ClusterNode::start(Options options) {
    auto url = RedisUrl::parse(options.redis_url);
    if (!url) {
        return engine::Error{url.error()};
    }
    auto redis = RedisClient::connect(*url);
    if (!redis) {
        return engine::Error{redis.error()};
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<ClusterNode> node(
        new ClusterNode(std::move(redis.value()), std::move(options)));
    // If joining fails, the node is destroyed on return. Its destructor copes with a thread that
    // never started and still tries to leave.
    if (auto joined = node->registry_.join(node->lobby_); !joined) {
        return engine::Error{joined.error()};
    }
    server::ServerLog::info("cluster-joined", {{"node", node->options_.node_id},
                                               {"address", node->options_.address},
                                               {"redis", url->redacted()}});
    // The raw pointer stays valid because the destructor joins the thread, and moving the
    // unique_ptr does not move the node.
    node->heartbeat_ = std::thread([raw = node.get()] { raw->heartbeat_loop(); });
    return node;
}

// The lobby and the registry keep using the client behind `redis_`, so `redis_` has to stay
// declared before them.
ClusterNode::ClusterNode(std::unique_ptr<RedisClient> redis, Options options)
    : options_(std::move(options)), redis_(std::move(redis)), lobby_(*redis_),
      registry_(*redis_, options_.node_id, options_.address, options_.heartbeat_ttl) {}

ClusterNode::~ClusterNode() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before leaving, as a late beat would write the heartbeat key again after leave()
    // removed it.
    if (heartbeat_.joinable()) {
        heartbeat_.join();
    }
    // Should the goodbye not reach Redis, the other nodes find this one gone when its
    // heartbeat key expires.
    if (auto left = registry_.leave(lobby_); !left) {
        server::ServerLog::warning("cluster-leave-failed",
                                   {{"node", options_.node_id}, {"reason", left.error()}});
    }
}

void ClusterNode::heartbeat_loop() {
    bool lost = false;
    std::unique_lock lock(mutex_);
    // The wait returns false when the time is up, every 2000 ms with the default of 6000, and true
    // once stopping. The mutex is held during the Redis calls below, so the destructor waits for a
    // running beat to finish.
    while (!wake_.wait_for(lock, options_.heartbeat_ttl / 3, [this] { return stopping_; })) {
        auto beat = registry_.beat();
        if (beat) {
            // Beat and sweep become one result: a failure of either counts as losing Redis, and
            // `lost` limits the log to the changes.
            beat = [&]() -> engine::Result<void> {
                auto swept = registry_.sweep(lobby_);
                if (!swept) {
                    return engine::Error{swept.error()};
                }
                for (const auto& dead : *swept) {
                    server::ServerLog::warning("cluster-node-gone", {{"node", dead}});
                }
                return {};
            }();
        }
        if (!beat && !lost) {
            server::ServerLog::warning("redis-lost", {{"reason", beat.error()}});
        } else if (beat && lost) {
            server::ServerLog::info("redis-back");
        }
        lost = !beat;
    }
}

} // namespace cluster
