#pragma once

#include <cstdint>

namespace online {

// Where an online match reads the rating its player enters with and leaves its result, once
// per match: the online record (DataManager), which counts the result in the player record
// and in itself and stores both; without one (a game with no cloud), the player record alone.
class MPMatchRecord {
public:
    // The rating the local seat enters the match with.
    static std::int32_t EnteringRating();
    static void Won(std::int32_t newRating);
    static void Lost(std::int32_t newRating);
    static void Drew();
};

} // namespace online
