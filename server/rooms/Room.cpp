#include "server/rooms/Room.h"

#include <algorithm>
#include <fmt/format.h>

namespace rooms {

Room::Room(std::uint64_t id, std::string app_version, int max_players,
           services::RoomProperties properties, std::vector<std::string> lobby_properties)
    : id_(id), name_(fmt::format("room-{}", id)), app_version_(std::move(app_version)),
      max_players_(max_players), properties_(std::move(properties)),
      lobby_properties_(std::move(lobby_properties)) {}

RoomMember& Room::add(std::shared_ptr<RoomSession> session, std::string nickname,
                      std::string rejoin_token) {
    const int actor = next_actor_++;
    RoomMember& member = members_[actor];
    member.actor = actor;
    member.nickname = std::move(nickname);
    member.rejoin_token = std::move(rejoin_token);
    member.session = std::move(session);
    if (master_ == 0) {
        master_ = actor;
    }
    return member;
}

void Room::remove(int actor) {
    members_.erase(actor);
}

RoomMember* Room::find(int actor) {
    auto it = members_.find(actor);
    return it == members_.end() ? nullptr : &it->second;
}

int Room::active_count() const {
    return static_cast<int>(std::count_if(members_.begin(), members_.end(),
                                          [](const auto& m) { return m.second.active(); }));
}

bool Room::matches(const services::RoomProperties& filter, int max_players,
                   const std::string& app_version) const {
    if (!open_ || app_version != app_version_ || active_count() == 0 ||
        static_cast<int>(members_.size()) >= max_players_) {
        return false;
    }
    if (max_players != 0 && max_players != max_players_) {
        return false;
    }
    for (const auto& [key, value] : filter) {
        const bool listed = std::find(lobby_properties_.begin(), lobby_properties_.end(), key) !=
                            lobby_properties_.end();
        auto it = properties_.find(key);
        if (!listed || it == properties_.end() || it->second != value) {
            return false;
        }
    }
    return true;
}

bool Room::settle_master() {
    auto current = members_.find(master_);
    if (current != members_.end() && current->second.active()) {
        return false;
    }
    for (const auto& [actor, member] : members_) {
        if (member.active()) {
            master_ = actor;
            return true;
        }
    }
    return false;
}

} // namespace rooms
