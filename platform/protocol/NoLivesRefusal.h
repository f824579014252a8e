#pragma once

#include <chrono>
#include <string>

namespace protocol {

// What the relay answers a create or a join of a rated match by an account with no lives left
// on the server, and how the game knows that answer to show it to the player as it is.
struct NoLivesRefusal {
    // "No lives left: back in M:SS." (the wait rounded up to a whole second).
    static std::string text(std::chrono::milliseconds wait);
    static bool is(const std::string& reason);
};

} // namespace protocol
