#pragma once

#include "nine_board/NineBoard_Match.h"

#include <optional>
#include <string>

namespace nine_board {

// The computer's level in the nine-board mode, kept in the preference store. It is 2, 4, 6
// or 8: the computer plays a weak move on every level-th turn, so a higher level is stronger.
// A player win raises it by 2 up to 8, a draw lowers it by 2 (a saved 0 reads back as 2) and a
// computer win at level 8 sends it back to 2.
class Special_Progress {
public:
    static constexpr const char* key = "special_progress";
    static constexpr int lowest_level = 2;
    static constexpr int highest_level = 8;

    struct Start {
        int level = lowest_level;
        // The stored value was missing or unusable and the level should be written back.
        bool write_back = false;
        // Why a stored value was not used, for the log.
        std::string warning;
    };

    // The level a match starts at, from the stored value.
    static Start level_at_start(int stored);

    // The value to store after a match that ended with `id` at `level`; none when the level
    // stays as it is.
    static std::optional<int> saved_after(End_Id id, int level);
};

} // namespace nine_board
