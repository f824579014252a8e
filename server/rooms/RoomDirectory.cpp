/*
 * Keeps the list of rooms that several shards share, and guards it with one mutex. A room is
 * listed with a place reserved for its creator. A join reserves a place before the connection
 * reaches the room's shard, and that shard then reports the arrival through update() or gives the
 * place back through cancel_reservation(). Places taken and places reserved count together against
 * the room's size, and a room is unlisted only when nothing is reserved in it. Connection counts
 * per shard are kept apart from this in atomics, so choosing a shard takes no lock.
 */
#include "server/rooms/RoomDirectory.h"

#include <algorithm>

namespace rooms {

RoomDirectory::RoomDirectory(const RoomServerOptions& options)
    : addresses(options.max_connections_per_address, options.max_tickets_per_address,
                options.ticket_window),
      max_rooms_(options.max_rooms), max_rooms_per_address_(options.max_rooms_per_address),
      shard_capacity_(options.shard_capacity) {}

// Allocates the counters afresh at zero, so calling this once connections are counted would lose
// their counts. They live in an array because atomics cannot be moved, as a growing vector would
// need.
void RoomDirectory::set_shards(std::vector<Shard> shards) {
    shards_ = std::move(shards);
    loads_ = std::make_unique<Load[]>(shards_.size());
}

// Needs at least one shard, since `start` is taken modulo their number. With capacity 100 and
// loads 100, 40, 0 the first loop returns shard 1. Without a capacity, loads 5, 3, 3 give shard 2
// from start 2 but shard 1 from start 0, because only a strictly smaller load replaces the best.
std::size_t RoomDirectory::shard_for_new_connection(std::size_t start) const {
    const std::size_t count = shards_.size();
    for (std::size_t shard = 0; shard_capacity_ > 0 && shard < count; ++shard) {
        if (loads_[shard].connections.load(std::memory_order_relaxed) < shard_capacity_) {
            return shard;
        }
    }
    std::size_t best = start % count;
    std::size_t best_load = loads_[best].connections.load(std::memory_order_relaxed);
    // A load of 0 ends the search early: nothing can be lower.
    for (std::size_t i = 1; i < count && best_load > 0; ++i) {
        const std::size_t shard = (start + i) % count;
        const std::size_t load = loads_[shard].connections.load(std::memory_order_relaxed);
        if (load < best_load) {
            best = shard;
            best_load = load;
        }
    }
    return best;
}

engine::Result<std::uint64_t> RoomDirectory::add(NewRoom room) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = next_id_;
    if (auto added = insert(id, std::move(room)); !added) {
        return engine::Error{added.error()};
    }
    // Advanced only after the insert, so a refused room uses up no id.
    ++next_id_;
    return id;
}

engine::Result<void> RoomDirectory::add_as(std::uint64_t id, NewRoom room) {
    std::lock_guard lock(mutex_);
    return insert(id, std::move(room));
}

engine::Result<void> RoomDirectory::restore(std::uint64_t id, NewRoom room) {
    std::lock_guard lock(mutex_);
    if (rooms_.size() >= max_rooms_ || rooms_.contains(id)) {
        return engine::Error{"too many rooms"};
    }
    // Unlike insert(), no limit per owner is checked here, though place() still counts the room
    // for its owner. Its active count stays 0 until the first update(), so no random join matches
    // it before then.
    place(id, std::move(room));
    // Rooms may be restored in any order: id 7 moves the next id from 1 to 8, and id 3 after it
    // leaves 8.
    next_id_ = std::max(next_id_, id + 1);
    return {};
}

std::optional<std::string> RoomDirectory::owner_of(std::uint64_t room) const {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end()) {
        return std::nullopt;
    }
    return it->second.owner;
}

std::optional<std::string> RoomDirectory::refuses_room(const std::string& owner) const {
    std::lock_guard lock(mutex_);
    return refusal(owner);
}

// The caller holds the mutex, which is not recursive; refuses_room() is the variant that locks.
std::optional<std::string> RoomDirectory::refusal(const std::string& owner) const {
    if (rooms_.size() >= max_rooms_) {
        return "too many rooms";
    }
    auto it = rooms_by_owner_.find(owner);
    if (it != rooms_by_owner_.end() && it->second >= max_rooms_per_address_) {
        return "too many rooms from this address";
    }
    return std::nullopt;
}

engine::Result<void> RoomDirectory::insert(std::uint64_t id, NewRoom room) {
    if (auto refused = refusal(room.owner)) {
        return engine::Error{*refused};
    }
    if (rooms_.contains(id)) {
        return engine::Error{"too many rooms"};
    }
    // The place reserved for the creator also keeps the still empty room from being removed before
    // the creator is reported as arrived.
    place(id, std::move(room)).reserved = 1;
    return {};
}

RoomDirectory::Listing& RoomDirectory::place(std::uint64_t id, NewRoom room) {
    // The owner is counted before its string is moved into the listing below. The id must not be
    // listed yet, or the old listing would be overwritten while its owner stayed counted.
    ++rooms_by_owner_[room.owner];
    Listing& listing = rooms_[id];
    listing.shard = room.shard;
    listing.owner = std::move(room.owner);
    listing.app_version = std::move(room.app_version);
    listing.max_players = room.max_players;
    listing.listed = std::move(room.listed);
    return listing;
}

// Reads the owner from the listing before erasing it, and drops an owner's entry at zero so that
// the map holds only addresses with rooms.
void RoomDirectory::erase(std::map<std::uint64_t, Listing>::iterator it) {
    auto owner = rooms_by_owner_.find(it->second.owner);
    if (owner != rooms_by_owner_.end() && --owner->second == 0) {
        rooms_by_owner_.erase(owner);
    }
    rooms_.erase(it);
}

engine::Result<RoomDirectory::Place> RoomDirectory::reserve(std::uint64_t room,
                                                            const std::string& app_version) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end() || !it->second.open) {
        return engine::Error{"room is closed"};
    }
    if (it->second.app_version != app_version) {
        return engine::Error{"other application version"};
    }
    // Places on the way in count as taken: with max_players 2, one member and one reservation make
    // the room full.
    if (it->second.members + it->second.reserved >= it->second.max_players) {
        return engine::Error{"room is full"};
    }
    ++it->second.reserved;
    return Place{room, it->second.shard};
}

// The filter may name fewer properties than the room lists, but a property the room does not list
// fails the match. A room whose members are all disconnected has active 0 and is passed over,
// which reserve() does not check.
bool RoomDirectory::matches(const Listing& room, const services::RoomProperties& filter,
                            int max_players, const std::string& app_version) {
    if (!room.open || app_version != room.app_version || room.active == 0 ||
        room.members + room.reserved >= room.max_players) {
        return false;
    }
    if (max_players != 0 && max_players != room.max_players) {
        return false;
    }
    for (const auto& [key, value] : filter) {
        auto it = room.listed.find(key);
        if (it == room.listed.end() || it->second != value) {
            return false;
        }
    }
    return true;
}

std::optional<RoomDirectory::Place>
RoomDirectory::reserve_random(const services::RoomProperties& filter, int max_players,
                              const std::string& app_version, std::uint64_t older_than) {
    std::lock_guard lock(mutex_);
    for (auto& [id, room] : rooms_) {
        // With older_than 5 only ids 1 to 4 are considered; 0 sets no bound.
        if (older_than != 0 && id >= older_than) {
            break; // by id is in creation order
        }
        if (matches(room, filter, max_players, app_version)) {
            ++room.reserved;
            return Place{id, room.shard};
        }
    }
    return std::nullopt;
}

// Looks at neither the open flag nor free places, because a rejoin returns to a place the room
// still counts.
std::optional<RoomDirectory::Place> RoomDirectory::find(std::uint64_t room) const {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end()) {
        return std::nullopt;
    }
    return Place{room, it->second.shard};
}

void RoomDirectory::update(std::uint64_t room, int members, int active, bool open, bool arrived) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end()) {
        return;
    }
    // The counts are totals, not changes. With one member and one reservation, an arrival sets
    // members to 2 and reserved to 0 under the same lock, so no other join sees a free place in
    // between.
    it->second.members = members;
    it->second.active = active;
    it->second.open = open;
    if (arrived && it->second.reserved > 0) {
        --it->second.reserved;
    }
}

void RoomDirectory::cancel_reservation(std::uint64_t room) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it != rooms_.end() && it->second.reserved > 0) {
        --it->second.reserved;
    }
}

// A room that is not listed counts as removed. Checking and erasing under one lock means that a
// concurrent reserve() either comes first and keeps the room, or comes after and finds it closed.
bool RoomDirectory::remove_if_unreserved(std::uint64_t room) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end()) {
        return true;
    }
    if (it->second.reserved > 0) {
        return false;
    }
    erase(it);
    return true;
}

std::size_t RoomDirectory::size() const {
    std::lock_guard lock(mutex_);
    return rooms_.size();
}

} // namespace rooms
