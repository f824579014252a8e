#pragma once

#include "platform/engine/Result.h"
#include "server/cluster/RedisClient.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace cluster {

class SharedLobby;

// The nodes of the cluster, each known by a heartbeat key in Redis that expires `ttl` after its
// last renewal. A node calls beat() well within ttl (a third of it suits); one that stops
// (killed, cut off) is gone once its key expires, and sweep() then drops the rooms it owned so
// no random join is sent to them.
class NodeRegistry {
public:
    NodeRegistry(RedisClient& redis, std::string node_id, std::string address,
                 std::chrono::milliseconds ttl);

    // Joins the cluster: the rooms a previous run of this node left listed are dropped (they
    // died with it), then the first heartbeat goes out.
    engine::Result<void> join(SharedLobby& lobby);
    engine::Result<void> beat();
    // Leaves at a clean stop: its rooms are dropped and its heartbeat removed.
    engine::Result<void> leave(SharedLobby& lobby);
    // The address of a live node, none when its heartbeat has expired.
    engine::Result<std::optional<std::string>> address_of(const std::string& node_id);
    // Drops the rooms of every node whose heartbeat expired; returns those nodes.
    engine::Result<std::vector<std::string>> sweep(SharedLobby& lobby);

    const std::string& id() const { return id_; }

private:
    RedisClient& redis_;
    std::string id_;
    std::string address_;
    std::chrono::milliseconds ttl_;
};

} // namespace cluster
