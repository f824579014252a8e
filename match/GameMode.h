#pragma once

namespace match {

// The four quick-game boards; online play names its rooms by them.
enum class GameMode { MODE_3 = 0, MODE_6 = 1, MODE_9 = 2, MODE_11 = 3 };

struct BoardShape {
    int board_size;
    int win_line_size;
};

// Board side and win length of each quick-game board: 3/3, 6/5, 9/5 and 11/6.
constexpr BoardShape shape_of(GameMode mode) {
    switch (mode) {
    case GameMode::MODE_3:
        return {3, 3};
    case GameMode::MODE_6:
        return {6, 5};
    case GameMode::MODE_9:
        return {9, 5};
    case GameMode::MODE_11:
        return {11, 6};
    }
    return {3, 3};
}

const char* to_string(GameMode mode);

} // namespace match
