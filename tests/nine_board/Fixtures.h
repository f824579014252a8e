#pragma once

#include "nine_board/Marks.h"
#include "nine_board/NineBoard_Match.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nine_board::testing {

// A board written row by row as nine letters: 'x', 'o', and '.' for an empty cell.
inline Grid grid(std::string_view nine) {
    Grid g = filled_grid(empty_mark);
    for (int k = 0; k < 9; ++k) {
        cell_at(g, k) = nine.at(k) == '.' ? empty_mark : nine.at(k);
    }
    return g;
}

// Draws handed out in order; each must fit the range asked for.
class Scripted_Random {
public:
    explicit Scripted_Random(std::vector<int> draws) : draws_(draws.begin(), draws.end()) {}

    Random_Int source() {
        return [this](int min, int max) {
            asked.emplace_back(min, max);
            if (draws_.empty()) {
                ADD_FAILURE() << "unexpected draw in [" << min << ", " << max << ")";
                return min;
            }
            int value = draws_.front();
            draws_.pop_front();
            EXPECT_TRUE(value >= min && value < max)
                << value << " is not in [" << min << ", " << max << ")";
            return value;
        };
    }
    bool used_up() const { return draws_.empty(); }

    std::vector<std::pair<int, int>> asked;

private:
    std::deque<int> draws_;
};

// Collects log lines.
struct Log_Lines {
    std::vector<std::string> lines;
    Log_Line sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

// Finishes a board as if it had been settled earlier in the match.
inline void finish(Special_Match& match, int position, Mark claimed) {
    match.boards[position].end_game = true;
    match.master_board[position / 3][position % 3] = claimed;
    std::erase(match.All_Game_Board, position);
}

} // namespace nine_board::testing
