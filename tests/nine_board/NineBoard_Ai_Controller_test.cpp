#include "Fixtures.h"
#include "nine_board/NineBoard_Ai_Controller.h"

#include <gtest/gtest.h>

namespace nine_board {
namespace {

using testing::grid;

struct Line_Case {
    const char* board;
    bool cross_wins;
    std::pair<int, int> cross_line;
};

// Every line, in the order the win line is looked up, and boards with no line.
TEST(Special_Ai_Controller, FindsEachLineAndItsEnds) {
    const Line_Case cases[] = {
        {"xxx......", true, {0, 2}},
        {"...xxx...", true, {3, 5}},
        {"......xxx", true, {6, 8}},
        {"x..x..x..", true, {0, 6}},
        {".x..x..x.", true, {1, 7}},
        {"..x..x..x", true, {2, 8}},
        {"x...x...x", true, {0, 8}},
        {"..x.x.x..", true, {6, 2}},
        {"xx.x.o..x", false, {0, 0}},
        {"ooo......", false, {0, 0}},
        {"xox"
         "oxo"
         "oxo",
         false,
         {0, 0}},
        // Two lines at once: the row comes before the column.
        {"xxxx..x..", true, {0, 2}},
    };
    for (const Line_Case& c : cases) {
        SCOPED_TRACE(c.board);
        EXPECT_EQ(Special_Ai_Controller::Check_Win(grid(c.board), cross_mark), c.cross_wins);
        EXPECT_EQ(Special_Ai_Controller::Win_Line_Point(grid(c.board), cross_mark), c.cross_line);
    }
}

TEST(Special_Ai_Controller, ChecksOnlyTheGivenPlayer) {
    EXPECT_TRUE(Special_Ai_Controller::Check_Win(grid("o..o..o.."), circle_mark));
    EXPECT_FALSE(Special_Ai_Controller::Check_Win(grid("o..o..o.."), cross_mark));
    // Dead boards leave 'n' on the master board; three of them are not a line for anyone.
    Grid master = filled_grid(in_play_mark);
    master[0] = {empty_mark, empty_mark, empty_mark};
    EXPECT_FALSE(Special_Ai_Controller::Check_Win(master, human));
    EXPECT_FALSE(Special_Ai_Controller::Check_Win(master, bot));
}

TEST(Special_Ai_Controller, MovePutsACrossAtRowAndColumn) {
    Grid board = grid(".........");
    Special_Ai_Controller::Move(board, 2, 1);
    EXPECT_EQ(board, grid(".......x."));
}

} // namespace
} // namespace nine_board
