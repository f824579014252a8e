/*
 * Keeps a room's members by actor number, chooses its master among them and converts between room
 * ids and names. Members enter through add(), or through restore_member() followed by
 * restore_order() when a room is rebuilt. Removing a member leaves the master as it was, so
 * settle_master() has to run afterwards to pass the role on.
 */
#include "server/rooms/Room.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <sodium.h>

namespace rooms {

Room::Room(std::uint64_t id, std::string app_version, int max_players,
           services::RoomProperties properties, std::vector<std::string> lobby_properties)
    : id_(id), name_(name_of(id)), app_version_(std::move(app_version)), max_players_(max_players),
      properties_(std::move(properties)), lobby_properties_(std::move(lobby_properties)) {}

RoomMember& Room::add(std::shared_ptr<RoomSession> session, std::string nickname,
                      std::string rejoin_token) {
    // The counter only goes up here, so a removed member's number is not given to the next one.
    const int actor = next_actor_++;
    RoomMember& member = members_[actor];
    member.actor = actor;
    member.nickname = std::move(nickname);
    member.rejoin_token = std::move(rejoin_token);
    member.session = std::move(session);
    // 0 stands for no master yet, so the first member added takes the role.
    if (master_ == 0) {
        master_ = actor;
    }
    return member;
}

bool RoomMember::token_matches(const std::string& token) const {
    // A plain token, when there is one, decides alone; the hash is used only without it. With
    // neither, no token matches.
    if (!rejoin_token.empty()) {
        return rejoin_token == token;
    }
    return !token_hash.empty() && hash_token(token) == token_hash;
}

std::string RoomMember::hash_token(const std::string& token) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    char hex[2 * crypto_generichash_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

RoomMember& Room::restore_member(int actor) {
    // Sets the number only; the caller fills in the rest through the reference.
    RoomMember& member = members_[actor];
    member.actor = actor;
    return member;
}

// `next_actor` must be above every restored number, or add() would write over a member that is
// already there.
void Room::restore_order(int next_actor, int master, bool open) {
    next_actor_ = next_actor;
    master_ = master;
    open_ = open;
}

void Room::remove(int actor) {
    members_.erase(actor);
}

RoomMember* Room::find(int actor) {
    auto it = members_.find(actor);
    return it == members_.end() ? nullptr : &it->second;
}

bool Room::is_game(const services::RoomProperties& properties) {
    auto mode = properties.find(MatchReferee::GameModeProperty);
    return mode != properties.end() && MatchReferee::board_size_for_mode(mode->second).has_value();
}

const RoomMember* Room::member_of_account(const std::string& account) const {
    for (const auto& [actor, member] : members_) {
        // An empty account matches nobody, so members without one are not found by it.
        if (!account.empty() && member.account == account) {
            return &member;
        }
    }
    return nullptr;
}

int Room::active_count() const {
    return static_cast<int>(std::count_if(members_.begin(), members_.end(),
                                          [](const auto& m) { return m.second.active(); }));
}

std::string Room::name_of(std::uint64_t id) {
    return fmt::format("room-{}", id);
}

std::optional<std::uint64_t> Room::id_of(const std::string& name) {
    constexpr std::string_view prefix = "room-";
    // The largest 64-bit id has 20 digits, so a longer name cannot be valid.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 20 ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    std::uint64_t id = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, id);
    // Comparing with the rebuilt name leaves one spelling for each id: "room-007" parses as 7, but
    // that is "room-7".
    if (ec != std::errc() || end != last || name != name_of(id)) {
        return std::nullopt;
    }
    return id;
}

services::RoomProperties Room::listed_properties() const {
    services::RoomProperties listed;
    for (const auto& key : lobby_properties_) {
        if (auto it = properties_.find(key); it != properties_.end()) {
            listed.insert(*it);
        }
    }
    return listed;
}

// True only if the role moved. With no active member the old master_ stays, and the answer is
// false.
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
