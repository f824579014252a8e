#pragma once

#include "platform/protocol/MatchOutcome.h"
#include "platform/protocol/MatchReferee.h"
#include "platform/services/Rooms.h"

#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rooms {

class RoomSession;

// One place in a room. While the member's connection is down its session is empty, the grace
// timer runs and the calls relayed meanwhile are kept for it, up to a bound. The place is given
// up when the timer fires; a rejoin after the kept calls outgrew the bound is refused.
struct RoomMember {
    int actor = 0;
    std::string nickname;
    std::string rejoin_token;
    // A place taken over from a server that stopped knows only its token's hash (and an empty
    // rejoin_token) until its player rejoins with the token.
    std::string token_hash;
    // The signed-in account playing this place (empty where the relay checks no accounts).
    std::string account;
    std::shared_ptr<RoomSession> session;
    std::unique_ptr<boost::asio::steady_timer> grace;
    std::deque<std::shared_ptr<const std::string>> missed;
    std::size_t missed_bytes = 0;
    bool missed_too_much = false;

    bool active() const { return session != nullptr; }
    bool token_matches(const std::string& token) const;
    static std::string hash_token(const std::string& token);
};

// A room of the relay: members by actor number (1, 2, ... in join order, never reused), the
// master, the open flag, custom properties and the scene the master last loaded.
class Room {
public:
    Room(std::uint64_t id, std::string app_version, int max_players,
         services::RoomProperties properties, std::vector<std::string> lobby_properties);

    // The name of the room with this id: what clients see and rejoin by.
    static std::string name_of(std::uint64_t id);
    static std::optional<std::uint64_t> id_of(const std::string& name);

    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& app_version() const { return app_version_; }
    int max_players() const { return max_players_; }
    bool is_open() const { return open_; }
    void close() { open_ = false; }
    const services::RoomProperties& properties() const { return properties_; }
    const std::vector<std::string>& lobby_properties() const { return lobby_properties_; }
    const std::optional<std::string>& scene() const { return scene_; }
    void set_scene(std::string scene) { scene_ = std::move(scene); }

    RoomMember& add(std::shared_ptr<RoomSession> session, std::string nickname,
                    std::string rejoin_token);
    void remove(int actor);
    // A place and the room's order as a server before this one held them: the actor numbers
    // handed out so far and the master. Before any other member is added.
    RoomMember& restore_member(int actor);
    void restore_order(int next_actor, int master, bool open);
    int next_actor() const { return next_actor_; }
    RoomMember* find(int actor);
    const std::map<int, RoomMember>& members() const { return members_; }
    std::map<int, RoomMember>& members() { return members_; }
    bool empty() const { return members_.empty(); }
    int active_count() const;

    // The properties a random join may filter on: those the creator listed.
    services::RoomProperties listed_properties() const;

    int master() const { return master_; }
    // Keeps an active master; otherwise hands the role to the lowest active actor number.
    // Returns whether the master changed.
    bool settle_master();

    // Whether the room is one of the game's: a valid "GameMode" property.
    bool is_game() const { return is_game(properties_); }
    static bool is_game(const services::RoomProperties& properties);
    // The member playing for that account, if any.
    const RoomMember* member_of_account(const std::string& account) const;

    // The referee of the game's calls, in a room of the game; none in any other room.
    MatchReferee* referee() { return referee_.get(); }
    const MatchReferee* referee() const { return referee_.get(); }
    // `match_id`: the match's own id, unique across restarts and nodes.
    void set_referee(std::unique_ptr<MatchReferee> referee, std::string match_id) {
        referee_ = std::move(referee);
        match_id_ = std::move(match_id);
    }
    // The result the relay decided for the room's match, and the match's id.
    MatchOutcome& outcome() { return outcome_; }
    const MatchOutcome& outcome() const { return outcome_; }
    const std::string& match_id() const { return match_id_; }

private:
    std::uint64_t id_;
    std::string name_;
    std::string app_version_;
    int max_players_;
    services::RoomProperties properties_;
    std::vector<std::string> lobby_properties_;
    std::map<int, RoomMember> members_;
    std::optional<std::string> scene_;
    int next_actor_ = 1;
    int master_ = 0;
    bool open_ = true;
    std::unique_ptr<MatchReferee> referee_;
    MatchOutcome outcome_;
    std::string match_id_;
};

} // namespace rooms
