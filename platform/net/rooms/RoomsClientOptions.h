#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace rooms {

// Where the rooms service is and how the client watches its connection.
struct RoomsClientOptions {
    std::string host = "127.0.0.1";
    unsigned short port = 0;
    std::string path = "/rooms";
    // Connecting, the WebSocket handshake and the closing handshake each end after this long.
    std::chrono::milliseconds handshake_timeout{5000};
    // A ping goes out after this long without traffic; a server silent for twice as long is
    // taken as gone.
    std::chrono::milliseconds ping_interval{5000};
    // Largest frame accepted from the server.
    std::size_t max_message_bytes = 1024 * 1024;
    // The signed-in account's token, read at each hello, so the relay knows who plays (rated
    // matches need it); empty or unset says nothing.
    std::function<std::string()> sign_in_token;
};

} // namespace rooms
