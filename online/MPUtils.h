#pragma once

#include "match/GameMode.h"

#include <utility>

namespace online {

class MPUtils {
public:
    // (board size, win length) of an online game mode: 3/3, 6/5, 9/5, 11/6, and (0, 0) for a
    // value outside the four modes, which makes an empty board rather than a wrong one.
    static std::pair<int, int> GetSizesForGameMode(match::GameMode mode);
};

} // namespace online
