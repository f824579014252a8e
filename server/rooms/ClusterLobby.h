#pragma once

#include "platform/engine/Result.h"
#include "platform/services/Rooms.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rooms {

// The lobby that the nodes of a cluster share, as the relay sees it: room ids unique across
// the nodes, random joins matched against every live node's rooms, and tickets that hold a
// place in a room of another node until the client connects there. A relay without one (the
// game's built-in server, a single node) matches its own rooms only.
//
// Answers come through `Done` on a thread of the lobby's own (or at once, when it refuses
// without asking the store), so a slow or lost shared store never holds up a relay's strand;
// the relay posts them back to its strand. Reports (update, release, unlist) are fire and forget:
// they are applied in the order given, and kept and sent again while the store cannot be reached,
// so what it lists catches up with the relay once it is back.
class ClusterLobby {
public:
    template <class T>
    using Done = std::function<void(engine::Result<T>)>;

    // A random join's place. `address` is empty for a room of this node, where the place is
    // reserved as in the RoomDirectory; otherwise it is the owner's HOST:PORT and `ticket`
    // holds the place there.
    struct Match {
        std::uint64_t room = 0;
        std::string address;
        std::string ticket;
    };
    enum class Redeemed { Accepted, Unknown, Closed };

    virtual ~ClusterLobby() = default;

    // Lists a new room of this node, its creator's place reserved; answers its id.
    virtual void add(std::string app_version, int max_players, services::RoomProperties listed,
                     Done<std::uint64_t> done) = 0;
    // The oldest open room of any live node that matches, and, unless `older_than` is 0, is
    // older than that room; a ticket lives `ticket_lifetime`.
    virtual void reserve_random(services::RoomProperties filter, int max_players,
                                std::string app_version, std::chrono::milliseconds ticket_lifetime,
                                std::uint64_t older_than, Done<std::optional<Match>> done) = 0;
    // Trades a ticket for a reserved place in a room of this node; used up by the attempt.
    virtual void redeem(std::string ticket, std::uint64_t room, Done<Redeemed> done) = 0;

    // The room's members now, and `released` reserved places given up.
    virtual void update(std::uint64_t room, int members, int active, bool open, int released) = 0;
    // `count` reserved places given up, where nobody arrived.
    virtual void release(std::uint64_t room, int count) = 0;
    // The room was disposed of.
    virtual void unlist(std::uint64_t room) = 0;

    // Answers what still waits (with an error) and asks the store nothing more, so no answer
    // comes after the relay's threads are gone. The relay calls it as it shuts down.
    virtual void stop() = 0;
};

} // namespace rooms
