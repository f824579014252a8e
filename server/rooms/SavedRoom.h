#pragma once

#include "platform/engine/Result.h"
#include "platform/protocol/MatchOutcome.h"
#include "platform/protocol/MatchReferee.h"
#include "platform/services/Rooms.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rooms {

struct RoomServerOptions;

// A room of the game as the relay held it when its server stopped cleanly, for the next start
// on the same database to hold again: what a rejoin checks (the places' actor numbers, accounts
// and the hash of each rejoin token, never the token), what it gives back (the nicknames, the
// calls a place missed), the referee's state and the match id the result is counted under.
struct SavedRoom {
    struct Place {
        int actor = 0;
        std::string nickname;
        std::string account;
        std::string token_hash;
        std::vector<std::string> missed;
        bool missed_too_much = false;
    };

    std::uint64_t id = 0;
    std::string owner; // the creator's address, which counts the room against its bound
    std::string app_version;
    int max_players = 0;
    services::RoomProperties properties;
    std::vector<std::string> lobby_properties;
    std::optional<std::string> scene;
    int next_actor = 1;
    int master = 0;
    bool open = true;
    std::string match_id;
    std::optional<MatchReferee::State> referee;
    std::optional<MatchOutcome::Decision> decided;
    std::vector<Place> places;

    std::string to_json() const;
    // Checked against the relay's bounds as a request would be: a saved room the relay could
    // not have held is refused.
    static engine::Result<SavedRoom> from_json(const std::string& text,
                                               const RoomServerOptions& options);
};

} // namespace rooms
