#pragma once

#include <cstddef>

namespace rooms {

// What one side of the rooms protocol may send the other. The server enforces these (and may
// be configured tighter); the client checks its own requests against them so that a bad call
// is refused locally with a clear error instead of costing the connection, and accepts no more
// than the server would ever send.
struct RoomsLimits {
    // Largest frame a client may send: a call with a string of the largest size fits, and so
    // does, on the server, the message being read beside what waits to go out (256 KiB a
    // connection in all).
    std::size_t max_message_bytes = 112 * 1024;
    int max_players_per_room = 16;
    std::size_t max_properties = 8;
    std::size_t max_name_bytes = 64;   // property names, call names, scene names, versions
    std::size_t max_token_bytes = 128; // the sign-in token a hello may carry
    std::size_t max_nick_bytes = 32;
    std::size_t max_args = 16;
    std::size_t max_string_bytes = 96 * 1024; // one string parameter: a Base64 PNG avatar fits
};

inline constexpr RoomsLimits default_rooms_limits{};

// A close frame's reason is at most this long (the frame's payload is 125 bytes, two of them
// the code).
inline constexpr std::size_t max_close_reason_bytes = 123;

} // namespace rooms
