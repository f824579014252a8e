/*
 * Keeps the cluster's membership in Redis as two records per node: a key with the node's address
 * that expires, and an entry in a set that does not. A node in the set without its key is dead,
 * which is how sweep() finds it. The rooms themselves are removed through the lobby.
 */
#include "server/cluster/NodeRegistry.h"

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/SharedLobby.h"

namespace cluster {

NodeRegistry::NodeRegistry(RedisClient& redis, std::string node_id, std::string address,
                           std::chrono::milliseconds ttl)
    : redis_(redis), id_(std::move(node_id)), address_(std::move(address)), ttl_(ttl) {}

// The old rooms go first: after a quick restart the new heartbeat would make this node look alive,
// and no sweep would remove them.
engine::Result<void> NodeRegistry::join(SharedLobby& lobby) {
    if (auto dropped = lobby.drop_node(id_); !dropped) {
        return engine::Error{dropped.error()};
    }
    return beat();
}

engine::Result<void> NodeRegistry::beat() {
    // SET with PX writes the address and its expiry in one command, so the key never exists
    // without a time limit.
    auto set =
        redis_.command({"SET", keys::node(id_), address_, "PX", std::to_string(ttl_.count())});
    if (!set) {
        return engine::Error{set.error()};
    }
    // Repeated at each beat, so a node that was swept during a long pause is listed again.
    if (auto add = redis_.command({"SADD", std::string(keys::nodes), id_}); !add) {
        return engine::Error{add.error()};
    }
    return {};
}

engine::Result<void> NodeRegistry::leave(SharedLobby& lobby) {
    // Whichever step fails, the others can finish the job: the key expires by itself, and a set
    // entry left without a key is removed by a sweep.
    if (auto dropped = lobby.drop_node(id_); !dropped) {
        return engine::Error{dropped.error()};
    }
    if (auto del = redis_.command({"DEL", keys::node(id_)}); !del) {
        return engine::Error{del.error()};
    }
    if (auto rem = redis_.command({"SREM", std::string(keys::nodes), id_}); !rem) {
        return engine::Error{rem.error()};
    }
    return {};
}

engine::Result<std::optional<std::string>> NodeRegistry::address_of(const std::string& node_id) {
    auto reply = redis_.command({"GET", keys::node(node_id)});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    // An expired key is an answer, not an error, so callers can tell a dead node from an
    // unreachable Redis.
    if (reply->nil()) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{reply->text};
}

engine::Result<std::vector<std::string>> NodeRegistry::sweep(SharedLobby& lobby) {
    auto members = redis_.command({"SMEMBERS", std::string(keys::nodes)});
    if (!members) {
        return engine::Error{members.error()};
    }
    std::vector<std::string> dead;
    for (const auto& node : members->elements) {
        auto alive = redis_.command({"EXISTS", keys::node(node.text)});
        if (!alive) {
            return engine::Error{alive.error()};
        }
        if (alive->integer != 0) {
            continue;
        }
        // Rooms before the set entry: with the entry gone, no later sweep would look for this
        // node's rooms.
        if (auto dropped = lobby.drop_node(node.text); !dropped) {
            return engine::Error{dropped.error()};
        }
        // A failure leaves the node listed: the next sweep drops it again.
        if (auto removed = redis_.command({"SREM", std::string(keys::nodes), node.text});
            !removed) {
            return engine::Error{removed.error()};
        }
        dead.push_back(node.text);
    }
    return dead;
}

} // namespace cluster
