/*
 * Keeps the shard's rooms in a map that owns them, so a room lives from create() to dispose().
 */
#include "server/rooms/Lobby.h"

namespace rooms {

Room& Lobby::create(std::uint64_t id, std::string app_version, int max_players,
                    services::RoomProperties properties,
                    std::vector<std::string> lobby_properties) {
    auto room = std::make_unique<Room>(id, std::move(app_version), max_players,
                                       std::move(properties), std::move(lobby_properties));
    // Taken first: the move below leaves `room` empty.
    Room& ref = *room;
    rooms_[id] = std::move(room);
    return ref;
}

Room* Lobby::find(std::uint64_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// The room is destroyed here, and the caller's reference with it.
void Lobby::dispose(const Room& room) {
    rooms_.erase(room.id());
}

} // namespace rooms
