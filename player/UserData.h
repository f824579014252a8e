#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace player {

// The online counters, as the online data holder keeps them: an object with exactly these
// five keys in this order.
struct UserData {
    std::int32_t RankPoints = 0;
    std::int32_t Lives = 0;
    std::int32_t Wins = 0;
    std::int32_t Loses = 0;
    std::int32_t Draws = 0;

    std::string to_json() const;
    // Counters read from JSON text; a missing key keeps its start value, a value that is not a
    // 32-bit whole number is an error.
    static engine::Result<UserData> from_json(std::string_view text);

    bool operator==(const UserData&) const = default;
};

} // namespace player
