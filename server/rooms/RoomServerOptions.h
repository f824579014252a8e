#pragma once

#include "platform/protocol/MatchResult.h"
#include "platform/protocol/RoomsLimits.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace rooms {

// Limits and timings of the rooms relay. The defaults suit a public server; tests shorten the
// timings and benchmarks lift the rate limit. The limits on what a frame may hold are the
// protocol's own, shared with the client.
struct RoomServerOptions : RoomsLimits {
    // The application identity clients must present; empty accepts any.
    std::string app_id = "quorvel";
    // Token bucket per client: sustained frames per second and the burst above it.
    double messages_per_second = 120.0;
    double message_burst = 240.0;
    // Frames waiting to go out to one client; a reader this far behind is disconnected. With
    // the message being read (max_message_bytes and one read of 16 KiB) this bounds the
    // buffers of one connection: 256 KiB.
    std::size_t max_queued_bytes = 128 * 1024;
    // Past this much waiting to go out to one client, the relay stops reading the clients
    // whose frames fill that queue until it is back under half; a client that stays past it
    // this long is disconnected like one over max_queued_bytes.
    std::size_t flow_pause_bytes = 64 * 1024;
    std::chrono::milliseconds flow_stall_timeout{1000};
    std::size_t max_connections = 4096;
    std::size_t max_rooms = 2048;
    // Connections a shard takes before new ones go to the next: connections fill the fewest
    // shards that have room, so that a light load wakes few threads, each for more work. 0:
    // every new connection goes to the shard with the fewest. docs/rooms.md has the curve.
    std::size_t shard_capacity = 1024;
    // What one network address may hold of those: connections open at once, and rooms it
    // created that are still there. Tests and benchmarks that connect many clients from one
    // loopback address raise these for themselves.
    std::size_t max_connections_per_address = 64;
    std::size_t max_rooms_per_address = 32;
    // A ping goes out after this long without traffic from the client; a client silent for
    // twice as long is treated as dropped.
    std::chrono::milliseconds ping_interval{5000};
    // How long a dropped member's place is kept for it to rejoin under the same actor number.
    std::chrono::milliseconds rejoin_grace{10000};
    // On a node of a cluster: how long a place in a room of another node is held for a client
    // sent there, and how many such places one connection may hold at once.
    std::chrono::milliseconds ticket_lifetime{10000};
    std::size_t max_redirects_per_connection = 3;
    // ... and how many places one network address may be sent to in any such window, whatever
    // connections it uses.
    std::size_t max_tickets_per_address = 10;
    std::chrono::milliseconds ticket_window{60000};
    // Time allowed for the WebSocket handshake and then for the client's hello.
    std::chrono::milliseconds handshake_timeout{10000};
    // After the relay closes a connection, or answers a client's close, it reads nothing
    // more from it; the socket is closed hard this long after the close frame was queued.
    std::chrono::milliseconds close_grace{1000};
    // Rooms of the game (a valid "GameMode" property) relay only the game's calls that keep
    // its rules (MatchReferee); the sender of a refused call gets an error and nobody else
    // hears of it. Calls of other names pass as they are.
    bool game_rules = true;
    // The account a sign-in token stands for (its user id), or nothing for a token that is
    // unknown, expired or revoked. With it, a room of the game seats only connections whose
    // hello carried a valid token, and no account twice; without it (a relay of its own, as in
    // tests and benchmarks) rooms of the game take anyone. Called on the shard's thread.
    std::function<std::optional<std::string>(const std::string& token)> account_of_token;
    // Where the result of each match between two accounts goes, once per match, the moment the
    // relay decides it (MatchOutcome); it must not block. Called on the shard's thread.
    std::function<void(MatchResult)> record_result;
    // How long until a seated account has lives again: nothing while it has some, else the
    // wait (by the server's record and clock). With it, a create of a room of the game or a
    // join of one by an account with no lives is refused (a modified client may skip the
    // game's own check). Called on the shard's thread.
    std::function<std::optional<std::chrono::milliseconds>(const std::string& account)> lives_wait;
};

} // namespace rooms
