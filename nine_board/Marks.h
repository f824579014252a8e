#pragma once

#include <array>
#include <functional>
#include <string_view>

namespace nine_board {

// A cell mark of the nine-board mode. Small boards hold 'n' (empty), 'x' (the computer's
// cross) and 'o' (the player's circle); the master board also uses the zero character for a
// small board that is still in play, and 'n' for a dead one.
using Mark = char;

inline constexpr Mark empty_mark = 'n';
inline constexpr Mark cross_mark = 'x';
inline constexpr Mark circle_mark = 'o';
inline constexpr Mark in_play_mark = '\0';

// The player always plays circles and the computer crosses.
inline constexpr Mark human = circle_mark;
inline constexpr Mark bot = cross_mark;

// A 3x3 board indexed [row][column]; linear index k is [k / 3][k % 3].
using Grid = std::array<std::array<Mark, 3>, 3>;

inline constexpr Grid filled_grid(Mark mark) {
    Grid grid{};
    for (auto& row : grid) {
        row.fill(mark);
    }
    return grid;
}

inline constexpr Mark& cell_at(Grid& grid, int index) {
    return grid[index / 3][index % 3];
}
inline constexpr Mark cell_at(const Grid& grid, int index) {
    return grid[index / 3][index % 3];
}

// A uniform whole number in [min, max): the engine's shared generator in the game, a script
// of fixed draws in tests.
using Random_Int = std::function<int(int min, int max)>;

// Where the rules write their log lines (the platform log in the game).
using Log_Line = std::function<void(std::string_view line)>;

} // namespace nine_board
