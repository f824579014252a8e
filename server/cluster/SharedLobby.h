#pragma once

#include "platform/engine/Result.h"
#include "platform/services/Rooms.h"
#include "server/cluster/RedisClient.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cluster {

// The lobby of open rooms of every node, in Redis: what a random join matches on and which node
// owns each room. It mirrors the relay's own RoomDirectory across nodes; each step is one Lua
// script, so reservations made by different nodes at once can never overfill a room, and the
// oldest matching room is found whichever node holds it. Rooms of a node whose heartbeat has
// expired are never matched, even before a sweep drops them.
class SharedLobby {
public:
    struct Place {
        std::uint64_t room = 0;
        std::string node;
    };

    explicit SharedLobby(RedisClient& redis) : redis_(redis) {}

    // Lists a new room of `node` with its creator's place reserved; the id is unique across
    // the cluster.
    engine::Result<std::uint64_t> add(const std::string& node, const std::string& app_version,
                                      int max_players, const services::RoomProperties& listed);
    // The oldest open room on a live node that matches, with a place reserved in it.
    engine::Result<std::optional<Place>> reserve_random(const services::RoomProperties& filter,
                                                        int max_players,
                                                        const std::string& app_version);
    // The node that owns the room, none when it is not listed.
    engine::Result<std::optional<std::string>> owner(std::uint64_t room);
    // What the owner reports after the members changed; `arrived` turns a reserved place into
    // a member.
    engine::Result<void> update(std::uint64_t room, int members, int active, bool open,
                                bool arrived = false);
    engine::Result<void> cancel_reservation(std::uint64_t room);
    // Unlists an empty room unless someone is on the way in; returns whether it was.
    engine::Result<bool> remove_if_unreserved(std::uint64_t room);
    // Unlists every room of a node; returns how many there were.
    engine::Result<std::int64_t> drop_node(const std::string& node);

private:
    engine::Result<RedisReply> eval(const char* script, std::vector<std::string> args);

    RedisClient& redis_;
};

} // namespace cluster
