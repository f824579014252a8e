#pragma once

#include "server/rooms/Room.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace rooms {

// Every live room, in creation order, so a random join fills the oldest matching room first.
class Lobby {
public:
    Room& create(std::string app_version, int max_players, services::RoomProperties properties,
                 std::vector<std::string> lobby_properties);
    Room* find(const std::string& name);
    Room* find(std::uint64_t id);
    Room* find_random(const services::RoomProperties& filter, int max_players,
                      const std::string& app_version);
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
    std::map<std::string, std::uint64_t> by_name_;
    std::uint64_t next_id_ = 1;
};

} // namespace rooms
