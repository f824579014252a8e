#include "server/rooms/Lobby.h"

namespace rooms {

Room& Lobby::create(std::string app_version, int max_players, services::RoomProperties properties,
                    std::vector<std::string> lobby_properties) {
    const std::uint64_t id = next_id_++;
    auto room = std::make_unique<Room>(id, std::move(app_version), max_players,
                                       std::move(properties), std::move(lobby_properties));
    Room& ref = *room;
    by_name_[ref.name()] = id;
    rooms_[id] = std::move(room);
    return ref;
}

Room* Lobby::find(const std::string& name) {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : rooms_.at(it->second).get();
}

Room* Lobby::find(std::uint64_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room* Lobby::find_random(const services::RoomProperties& filter, int max_players,
                         const std::string& app_version) {
    for (auto& [id, room] : rooms_) {
        if (room->matches(filter, max_players, app_version)) {
            return room.get();
        }
    }
    return nullptr;
}

void Lobby::dispose(const Room& room) {
    by_name_.erase(room.name());
    rooms_.erase(room.id());
}

} // namespace rooms
