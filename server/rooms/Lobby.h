#pragma once

#include "server/rooms/Room.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace rooms {

// The rooms of one relay shard, by id; the RoomDirectory lists them for every shard.
class Lobby {
public:
    Room& create(std::uint64_t id, std::string app_version, int max_players,
                 services::RoomProperties properties, std::vector<std::string> lobby_properties);
    Room* find(std::uint64_t id);
    void dispose(const Room& room);
    std::size_t size() const { return rooms_.size(); }
    template <class F>
    void for_each(F&& f) {
        for (auto& [id, room] : rooms_) {
            f(*room);
        }
    }

private:
    std::map<std::uint64_t, std::unique_ptr<Room>> rooms_;
};

} // namespace rooms
