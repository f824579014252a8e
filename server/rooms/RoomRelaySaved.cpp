// What the relay keeps of its rooms of the game across a clean stop of its server.

#include "server/rooms/RoomRelay.h"

namespace rooms {

// Runs on the shard's strand. Rooms are copied before shutdown() disposes of them, and a relay
// already shutting down returns an empty list.
std::vector<SavedRoom> RoomRelay::save_and_shut_down() {
    std::vector<SavedRoom> saved;
    if (!shutting_down_) {
        lobby_.for_each([&](Room& room) {
            // The same conditions restore_room sets: it refuses a room without places or not of
            // the game.
            if (room.is_game() && !room.empty()) {
                saved.push_back(save(room));
            }
        });
    }
    shutdown();
    return saved;
}

SavedRoom RoomRelay::save(const Room& room) {
    SavedRoom saved;
    saved.id = room.id();
    saved.owner = directory_->owner_of(room.id()).value_or("");
    saved.app_version = room.app_version();
    saved.max_players = room.max_players();
    saved.properties = room.properties();
    saved.lobby_properties = room.lobby_properties();
    saved.scene = room.scene();
    saved.next_actor = room.next_actor();
    saved.master = room.master();
    saved.open = room.is_open();
    saved.match_id = room.match_id();
    // The referee's state is taken against the current time and restored against the time of the
    // restart. A room without a referee saves neither this nor what was decided.
    if (const MatchReferee* referee = room.referee()) {
        saved.referee = referee->state(MatchReferee::Clock::now());
        saved.decided = room.outcome().decided();
    }
    for (const auto& [actor, member] : room.members()) {
        // The rejoin token itself is not saved, only its hash. A member restored from an earlier
        // run that has not come back may have no token, so the hash it was restored with is passed
        // on.
        SavedRoom::Place place{actor,
                               member.nickname,
                               member.account,
                               member.rejoin_token.empty()
                                   ? member.token_hash
                                   : RoomMember::hash_token(member.rejoin_token),
                               {},
                               member.missed_too_much};
        for (const auto& frame : member.missed) {
            place.missed.push_back(*frame);
        }
        saved.places.push_back(std::move(place));
    }
    return saved;
}

// A room that is refused is left out of the count and does not stop the others.
std::size_t RoomRelay::restore(std::vector<SavedRoom> saved) {
    std::size_t held = 0;
    for (auto& room : saved) {
        held += restore_room(std::move(room)) ? 1 : 0;
    }
    return held;
}

// All checks that can refuse the room come before lobby_.create, with the directory's last, so a
// false return leaves no half-built room in the lobby.
bool RoomRelay::restore_room(SavedRoom saved) {
    if (shutting_down_ || saved.places.empty() || !Room::is_game(saved.properties)) {
        return false;
    }
    std::unique_ptr<MatchReferee> referee;
    if (options_.game_rules && saved.referee) {
        auto size =
            MatchReferee::board_size_for_mode(saved.properties.at(MatchReferee::GameModeProperty));
        // A missing size gives a placeholder referee of size 0, which is discarded at once:
        // `!size` is tested first, so restore is not called on it.
        referee = std::make_unique<MatchReferee>(size.value_or(0));
        if (!size || !referee->restore(*saved.referee, MatchReferee::Clock::now())) {
            return false;
        }
    }
    RoomDirectory::NewRoom listing{shard_, saved.owner, saved.app_version, saved.max_players, {}};
    // The listed properties are copied, not moved, and before lobby_.create takes the whole map. A
    // key with no property behind it is skipped.
    for (const auto& key : saved.lobby_properties) {
        if (auto it = saved.properties.find(key); it != saved.properties.end()) {
            listing.listed.insert(*it);
        }
    }
    if (!directory_->restore(saved.id, std::move(listing))) {
        return false;
    }
    Room& room = lobby_.create(saved.id, saved.app_version, saved.max_players,
                               std::move(saved.properties), std::move(saved.lobby_properties));
    room.restore_order(saved.next_actor, saved.master, saved.open);
    if (saved.scene) {
        room.set_scene(std::move(*saved.scene));
    }
    if (referee) {
        room.set_referee(std::move(referee), std::move(saved.match_id));
        room.outcome().restore(saved.decided);
    }
    for (auto& place : saved.places) {
        RoomMember& member = room.restore_member(place.actor);
        member.nickname = std::move(place.nickname);
        member.account = std::move(place.account);
        member.token_hash = std::move(place.token_hash);
        member.missed_too_much = place.missed_too_much;
        for (auto& frame : place.missed) {
            // The size is added before the frame is moved from, as its length is not dependable
            // afterwards.
            member.missed_bytes += frame.size();
            member.missed.push_back(std::make_shared<const std::string>(std::move(frame)));
        }
        // The limit is this run's, which may be lower than the one the room was saved under. At
        // 131072 bytes, 130 frames of 1024 bytes make 133120, so the backlog is dropped and the
        // member marked as having missed too much.
        if (member.missed_bytes > options_.max_queued_bytes) {
            member.missed.clear();
            member.missed_too_much = true;
        }
        // Inactive from the restart on, with the grace of any drop.
        drop_member(room, member);
    }
    return true;
}

} // namespace rooms
