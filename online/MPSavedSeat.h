#pragma once

#include "platform/engine/Result.h"
#include "platform/services/Rooms.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace online {

// The seat of a running online match, kept on the device so that a game closed or killed in
// the middle of it takes the seat back when it starts again: the room, actor and rejoin token,
// the board size, what the player entered with (rating and lives, to say later what the match
// cost), and every call of the match so far in the order this game took them, so that the
// board and the turn are rebuilt as the room has them before the calls missed meanwhile (which
// the relay replays) arrive. Written atomically after each call of a running match, removed
// when it ends. The players' pictures are not kept (the badges show the initial instead).
struct MPSavedSeat {
    static constexpr const char* file_name = "OnlineSeat.json";
    // At most this many calls are kept: a whole 11 x 11 match is under 260.
    static constexpr std::size_t max_calls = 1024;

    struct Call {
        std::string name;
        services::RoomCall call;
    };

    services::RoomTicket ticket;
    int mode = 0;
    std::int32_t rating = 0;
    std::int32_t lives = 0;
    std::vector<Call> calls;

    // Keeps a call of the match taken now (without a player's picture); false past max_calls.
    bool Add(const std::string& name, const services::RoomCall& call);

    std::string to_json() const;
    // A file that is not a seat (damaged, hand-edited, too many calls) is an error that says
    // why; nothing of it is taken.
    static engine::Result<MPSavedSeat> from_json(const std::string& text);

    static std::filesystem::path path();
    // The seat in the data folder: nullopt when there is none; an unreadable one is moved
    // aside (with a warning) and is none.
    static std::optional<MPSavedSeat> Load();
    void Save() const;
    static void Remove();
};

} // namespace online
