// The line rules every board shares: the win length of each side, and which line is found.

#include "platform/engine/LineRules.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <utility>
#include <vector>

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

// A line found through the last mark is the line a search of the whole board finds, on boards
// filled at random one mark at a time until the first line.
TEST(LineRules, ALineThroughTheLastMarkIsTheLineTheWholeBoardHolds) {
    std::mt19937 random(7);
    for (int side : {3, 4, 6, 9, 11}) {
        const int length = win_length_for(side);
        for (int game = 0; game < 200; ++game) {
            std::vector<int> cells(static_cast<std::size_t>(side * side), 0);
            std::vector<int> order(cells.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = static_cast<int>(i);
            }
            std::shuffle(order.begin(), order.end(), random);
            for (std::size_t move = 0; move < order.size(); ++move) {
                const int owner = 1 + static_cast<int>(move % 2);
                const int index = order[move];
                cells[static_cast<std::size_t>(index)] = owner;
                auto owns = [&](int r, int c) {
                    return cells[static_cast<std::size_t>(r * side + c)] == owner;
                };
                const bool through = completes_line(side, length, index / side, index % side, owns);
                ASSERT_EQ(through, find_line(side, length, owns).has_value())
                    << side << " game " << game << " move " << move;
                if (through) {
                    break;
                }
            }
        }
    }
}

} // namespace
