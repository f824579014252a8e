// The line rules every board shares: the win length of each side, and which line is found.

#include "platform/engine/LineRules.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using namespace engine::line_rules;

TEST(LineRules, WinLengthOfEachSide) {
    for (auto [side, length] :
         {std::pair{3, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 7}, {8, 8}, {9, 5}, {10, 10}, {11, 6}}) {
        EXPECT_EQ(win_length_for(side), length) << side;
    }
}

// Every line of a direction is visited once, within the board; a line of cells on the board
// held by the owner is found, in the order rows, columns, down-right, up-right.
TEST(LineRules, LinesStayOnTheBoardAndAreFoundInOrder) {
    for (Direction d :
         {Direction::Horizontal, Direction::Vertical, Direction::DownRight, Direction::UpRight}) {
        std::set<std::pair<int, int>> starts;
        first_line(6, 5, d, [&](const Line& line) {
            EXPECT_TRUE(holds(6, line, [](int, int) { return true; }));
            starts.insert({line.row, line.col});
            return false;
        });
        const bool diagonal = d == Direction::DownRight || d == Direction::UpRight;
        EXPECT_EQ(starts.size(), diagonal ? 4u : 12u);
    }
    // A full board: the first row comes first.
    auto all = find_line(3, 3, [](int, int) { return true; });
    ASSERT_TRUE(all);
    EXPECT_EQ(all->direction, Direction::Horizontal);
    EXPECT_EQ(std::pair(all->row, all->col), std::pair(0, 0));
    // Only the anti-diagonal: found from its bottom-left cell.
    auto anti = find_line(3, 3, [](int row, int col) { return row + col == 2; });
    ASSERT_TRUE(anti);
    EXPECT_EQ(anti->direction, Direction::UpRight);
    EXPECT_EQ(std::pair(anti->row_at(0), anti->col_at(0)), std::pair(2, 0));
    EXPECT_EQ(std::pair(anti->row_at(2), anti->col_at(2)), std::pair(0, 2));
    // X O X / X O O / O X X: no line of the crosses.
    const std::set<int> crosses{0, 2, 3, 7, 8};
    EXPECT_FALSE(find_line(3, 3, [&](int row, int col) { return crosses.count(row * 3 + col); }));
    EXPECT_FALSE(holds(3, {2, 2, Direction::Horizontal, 3}, [](int, int) { return true; }));
    EXPECT_FALSE(find_line(0, 0, [](int, int) { return true; }));
}

} // namespace
