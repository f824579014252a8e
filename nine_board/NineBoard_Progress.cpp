#include "nine_board/NineBoard_Progress.h"

namespace nine_board {

Special_Progress::Start Special_Progress::level_at_start(int stored) {
    if (stored == 0) {
        return {lowest_level, true, {}};
    }
    if (stored >= lowest_level && stored <= highest_level && stored % 2 == 0) {
        return {stored, false, {}};
    }
    // Only the game writes this key, so anything else is a damaged store; play at the lowest
    // level rather than with a weak-move period that makes no sense.
    return {lowest_level, true,
            std::string(key) + " holds " + std::to_string(stored) +
                ", which is not a level; playing at level 2"};
}

std::optional<int> Special_Progress::saved_after(End_Id id, int level) {
    switch (id) {
    case player_wins:
        if (level <= highest_level - 2) {
            return level + 2;
        }
        return std::nullopt;
    case computer_wins:
        if (level == highest_level) {
            return lowest_level;
        }
        return std::nullopt;
    case match_drawn:
        if (level >= lowest_level) {
            return level - 2;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace nine_board
