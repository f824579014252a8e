#pragma once

#include "platform/engine/Result.h"
#include "platform/services/Rooms.h"
#include "server/cluster/RedisClient.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
        // For a room of another node than the one asking: that node's address and the ticket
        // that holds the place.
        std::string address;
        std::string ticket;
    };
    // Who asks for a random place. A room of another node than `requester` is held by the
    // ticket `id` for `lifetime`; without an id every room gets a reserved place.
    struct Ticket {
        std::string requester;
        std::string id;
        std::chrono::milliseconds lifetime{0};
    };
    enum class Redeemed { Accepted, Unknown, Closed };
    // What the owner knows of one of its rooms, to list it again.
    struct Listing {
        std::string app_version;
        int max_players = 0;
        services::RoomProperties listed;
        int members = 0;
        int active = 0;
        bool open = true;
    };

    explicit SharedLobby(RedisClient& redis) : redis_(redis) {}

    // Lists a new room of `node` with its creator's place reserved; the id is unique across
    // the cluster and above `floor` (the highest id the node has had).
    engine::Result<std::uint64_t> add(const std::string& node, const std::string& app_version,
                                      int max_players, const services::RoomProperties& listed,
                                      std::uint64_t floor = 0);
    // The oldest open room on a live node that matches and has a place that neither a member,
    // a reservation nor a live ticket holds; the place is then reserved or ticketed. With
    // `older_than`, only a room older than that one.
    engine::Result<std::optional<Place>> reserve_random(const services::RoomProperties& filter,
                                                        int max_players,
                                                        const std::string& app_version,
                                                        const Ticket& ticket,
                                                        std::uint64_t older_than = 0);
    // The same with a reserved place in any room.
    engine::Result<std::optional<Place>> reserve_random(const services::RoomProperties& filter,
                                                        int max_players,
                                                        const std::string& app_version);
    // Trades a live ticket for a reserved place in `room`, a room of `node`; a ticket is used
    // up by its first redemption, whatever the answer. Unknown: no such live ticket for that
    // room of that node; Closed: the room is gone or closed.
    engine::Result<Redeemed> redeem(const std::string& ticket, std::uint64_t room,
                                    const std::string& node);
    // The node that owns the room, none when it is not listed.
    engine::Result<std::optional<std::string>> owner(std::uint64_t room);
    // What the owner reports after the members changed; `released` reserved places are given
    // up (a member arrived in each, or will not come). With `owner`, only a room of that node
    // is touched, here and below.
    engine::Result<void> update(std::uint64_t room, int members, int active, bool open,
                                int released = 0, const std::string& owner = {});
    engine::Result<void> cancel_reservation(std::uint64_t room, int count = 1,
                                            const std::string& owner = {});
    // Unlists an empty room unless someone is on the way in; returns whether it was.
    engine::Result<bool> remove_if_unreserved(std::uint64_t room);
    // Unlists a room its owner disposed of, whatever is reserved in it.
    engine::Result<void> unlist(std::uint64_t room, const std::string& owner = {});
    // Those of the rooms that are not listed (swept while their node was cut off, or lost
    // with Redis's data).
    engine::Result<std::vector<std::uint64_t>> missing(const std::vector<std::uint64_t>& rooms);
    // Lists a room of `node` again under its own id, unless that id is listed; returns whether
    // it was.
    engine::Result<bool> relist(std::uint64_t room, const std::string& node,
                                const Listing& listing);
    // Unlists every room of a node; returns how many there were.
    engine::Result<std::int64_t> drop_node(const std::string& node);

private:
    engine::Result<RedisReply> eval(const char* script, std::vector<std::string> args);

    RedisClient& redis_;
};

} // namespace cluster
