#pragma once

#include "platform/engine/Result.h"
#include "platform/services/Rooms.h"
#include "server/rooms/AddressLedger.h"
#include "server/rooms/BatchingSocket.h"
#include "server/rooms/RoomServerOptions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rooms {

class ClusterLobby;
class RoomRelay;

// What the relay's shards share: which shard holds which room, and what a random join matches
// on. Each room lives on one shard (an io_context thread and its strand) with the connections
// of its members; the shards consult this only to create, find, join, leave and dispose of
// rooms, under one mutex, never for a call. A random join reserves its place here, so joins
// from different shards cannot overfill a room, and the oldest matching room is found first
// whichever shard holds it.
class RoomDirectory {
public:
    struct Shard {
        Strand strand;
        std::weak_ptr<RoomRelay> relay;
    };
    struct Place {
        std::uint64_t room = 0;
        std::size_t shard = 0;
    };

    explicit RoomDirectory(const RoomServerOptions& options);

    // Set once, before any connection comes in.
    void set_shards(std::vector<Shard> shards);
    // On a node of a cluster, the lobby shared by the nodes; set once, before any connection
    // comes in. Room ids then come from it.
    void set_cluster(std::shared_ptr<ClusterLobby> cluster) { cluster_ = std::move(cluster); }
    ClusterLobby* cluster() const { return cluster_.get(); }
    const Shard& shard(std::size_t index) const { return shards_.at(index); }
    std::size_t shard_count() const { return shards_.size(); }

    // What a new room is listed with: its creator's address counts it until it goes.
    struct NewRoom {
        std::size_t shard = 0;
        std::string owner;
        std::string app_version;
        int max_players = 0;
        services::RoomProperties listed;
    };
    // A new room's id, listed with its creator's place reserved; the error is why it is
    // refused (max_rooms in all, or max_rooms_per_address of the creator's address).
    engine::Result<std::uint64_t> add(NewRoom room);
    // Lists a room under an id the cluster gave it, as add() does.
    engine::Result<void> add_as(std::uint64_t id, NewRoom room);
    // Lists a room a server before this one held, with no place reserved; refused only when
    // max_rooms are listed or the id is. New rooms of this relay get higher ids.
    engine::Result<void> restore(std::uint64_t id, NewRoom room);
    // The address a listed room counts against.
    std::optional<std::string> owner_of(std::uint64_t room) const;
    // Why a room of `owner` would be refused now, if it would.
    std::optional<std::string> refuses_room(const std::string& owner) const;
    // A place reserved in this room for a connection of `app_version`; the error is the
    // reason a join is refused.
    engine::Result<Place> reserve(std::uint64_t room, const std::string& app_version);
    // The oldest open room that matches, with a place reserved in it; with `older_than`, only a
    // room older than that one.
    std::optional<Place> reserve_random(const services::RoomProperties& filter, int max_players,
                                        const std::string& app_version,
                                        std::uint64_t older_than = 0);
    std::optional<Place> find(std::uint64_t room) const;
    // What the room's shard reports after its members changed; `arrived` turns a reserved
    // place into a member.
    void update(std::uint64_t room, int members, int active, bool open, bool arrived = false);
    // A reserved place that will not be taken.
    void cancel_reservation(std::uint64_t room);
    // Unlists an empty room unless someone is on the way in; returns whether it was.
    bool remove_if_unreserved(std::uint64_t room);
    std::size_t size() const;

    // The shard a new connection starts on: the first with fewer connections than
    // `shard_capacity`, or when none has room (or without a capacity) the one with the fewest,
    // looking from `start` on so that ties go round. By count rather than in turn: a room
    // lives on its creator's shard and its members move to it, so where connections end up
    // depends on who creates and who joins, which a strict turn would follow (clients that
    // connect in pairs, one creating and one joining, would put every room on every other
    // shard).
    std::size_t shard_for_new_connection(std::size_t start) const;
    // A connection is now on the shard, or no longer.
    void entered_shard(std::size_t shard) { ++loads_[shard].connections; }
    void left_shard(std::size_t shard) { --loads_[shard].connections; }
    std::size_t shard_connections(std::size_t shard) const {
        return loads_[shard].connections.load();
    }

    // Connections of every shard, against the connection limit, and their ids.
    std::atomic<std::size_t> connections{0};
    // Connections and tickets of each network address.
    AddressLedger addresses;
    std::atomic<std::uint64_t> next_session_id{1};

private:
    struct Listing {
        std::size_t shard = 0;
        std::string owner;
        std::string app_version;
        int max_players = 0;
        services::RoomProperties listed; // the properties a random join may filter on
        int members = 0;
        int active = 0;
        int reserved = 0;
        bool open = true;
    };
    // Under the lock.
    std::optional<std::string> refusal(const std::string& owner) const;
    engine::Result<void> insert(std::uint64_t id, NewRoom room);
    // Lists `room` under `id` and counts it for its owner.
    Listing& place(std::uint64_t id, NewRoom room);
    void erase(std::map<std::uint64_t, Listing>::iterator it);
    static bool matches(const Listing& room, const services::RoomProperties& filter,
                        int max_players, const std::string& app_version);

    // Each on a cache line of its own: every shard counts its own.
    struct alignas(64) Load {
        std::atomic<std::size_t> connections{0};
    };

    std::vector<Shard> shards_;
    std::shared_ptr<ClusterLobby> cluster_;
    std::unique_ptr<Load[]> loads_;
    std::size_t max_rooms_;
    std::size_t max_rooms_per_address_;
    std::size_t shard_capacity_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Listing> rooms_; // by id: in creation order
    std::map<std::string, std::size_t> rooms_by_owner_;
    std::uint64_t next_id_ = 1;
};

} // namespace rooms
