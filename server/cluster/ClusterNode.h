#pragma once

#include "platform/engine/Result.h"
#include "server/cluster/NodeRegistry.h"
#include "server/cluster/RedisClient.h"
#include "server/cluster/SharedLobby.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace cluster {

// This server's place in the cluster: its Redis connection, the shared lobby and its
// heartbeat. A thread renews the heartbeat every third of its lifetime and sweeps the rooms of
// nodes that stopped beating. A Redis that goes away mid-run is logged once ("redis-lost") and
// the node keeps serving its own rooms; when it is back the heartbeat resumes ("redis-back").
class ClusterNode {
public:
    struct Options {
        std::string redis_url;
        std::string node_id;
        std::string address; // where clients reach this node, HOST:PORT
        std::chrono::milliseconds heartbeat_ttl{6000};
    };

    // Connects and joins; an unreachable Redis or a bad address is the error, never with the
    // password in it.
    static engine::Result<std::unique_ptr<ClusterNode>> start(Options options);
    // Leaves the cluster (its rooms unlisted, its heartbeat removed).
    ~ClusterNode();
    ClusterNode(const ClusterNode&) = delete;
    ClusterNode& operator=(const ClusterNode&) = delete;

    SharedLobby& lobby() { return lobby_; }
    NodeRegistry& registry() { return registry_; }

private:
    ClusterNode(std::unique_ptr<RedisClient> redis, Options options);
    void heartbeat_loop();

    Options options_;
    std::unique_ptr<RedisClient> redis_;
    SharedLobby lobby_;
    NodeRegistry registry_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread heartbeat_;
};

} // namespace cluster
