/*
 * Keeps the list of all rooms with their shard, their counts and the places promised to
 * connections on the way in. A place begins as reserved, in insert(), reserve() or
 * reserve_random(), and ends either in update() with `arrived` set or in cancel_reservation(). A
 * room is full when members and reserved places together reach its limit. The room list is guarded
 * by the mutex, while the connection counts per shard are atomics read without it.
 */
#include "server/rooms/RoomDirectory.h"

namespace rooms {

// The counters start at zero here, so connections counted earlier would be forgotten.
void RoomDirectory::set_shards(std::vector<Shard> shards) {
    shards_ = std::move(shards);
    loads_ = std::make_unique<Load[]>(shards_.size());
}

// Needs at least one shard, as `start` is taken modulo their number. Only a strictly smaller load
// replaces the best so far: with loads 2, 1, 1 and start 2, shard 2 is kept although shard 1 is
// equal. A shard with no connections ends the search.
std::size_t RoomDirectory::least_loaded_shard(std::size_t start) const {
    const std::size_t count = shards_.size();
    std::size_t best = start % count;
    std::size_t best_load = loads_[best].connections.load(std::memory_order_relaxed);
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

std::optional<std::uint64_t> RoomDirectory::add(std::size_t shard, std::string app_version,
                                                int max_players, services::RoomProperties listed) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = next_id_;
    if (!insert(id, shard, std::move(app_version), max_players, std::move(listed))) {
        return std::nullopt;
    }
    // Counted on only after a successful insert, so a refused room uses up no id.
    ++next_id_;
    return id;
}

bool RoomDirectory::add_as(std::uint64_t id, std::size_t shard, std::string app_version,
                           int max_players, services::RoomProperties listed) {
    std::lock_guard lock(mutex_);
    return insert(id, shard, std::move(app_version), max_players, std::move(listed));
}

// The new listing has one reserved place and no active member, so a random join passes it over
// until its shard reports the creator's arrival through update().
bool RoomDirectory::insert(std::uint64_t id, std::size_t shard, std::string app_version,
                           int max_players, services::RoomProperties listed) {
    if (rooms_.size() >= max_rooms_ || rooms_.contains(id)) {
        return false;
    }
    Listing& room = rooms_[id];
    room.shard = shard;
    room.app_version = std::move(app_version);
    room.max_players = max_players;
    room.listed = std::move(listed);
    room.reserved = 1;
    return true;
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
    // Promised places count as taken: with 3 members, 1 reserved place and a limit of 4, the next
    // join is refused.
    if (it->second.members + it->second.reserved >= it->second.max_players) {
        return engine::Error{"room is full"};
    }
    ++it->second.reserved;
    return Place{room, it->second.shard};
}

// A room whose members are all disconnected is not offered. A `max_players` of 0 accepts any size,
// and an empty filter accepts any properties.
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
                              const std::string& app_version) {
    std::lock_guard lock(mutex_);
    for (auto& [id, room] : rooms_) {
        if (matches(room, filter, max_players, app_version)) {
            ++room.reserved;
            return Place{id, room.shard};
        }
    }
    return std::nullopt;
}

std::optional<RoomDirectory::Place> RoomDirectory::find(std::uint64_t room) const {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end()) {
        return std::nullopt;
    }
    return Place{room, it->second.shard};
}

// Counts and reservation change under one lock, so no other shard sees the arriving member counted
// twice or not at all.
void RoomDirectory::update(std::uint64_t room, int members, int active, bool open, bool arrived) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end()) {
        return;
    }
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

// The check and the erase share one lock, so no join can reserve a place between them. A room that
// is not listed counts as removed.
bool RoomDirectory::remove_if_unreserved(std::uint64_t room) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room);
    if (it == rooms_.end()) {
        return true;
    }
    if (it->second.reserved > 0) {
        return false;
    }
    rooms_.erase(it);
    return true;
}

std::size_t RoomDirectory::size() const {
    std::lock_guard lock(mutex_);
    return rooms_.size();
}

} // namespace rooms
