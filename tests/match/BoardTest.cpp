/*
 * Checks how the board finds finished lines and picks a line worth attacking, on small positions
 * typed as text. A table drives the direction checks through one test body, which compares the
 * returned side and the two line ends left in the board. The other tests fix the tie rules: which
 * direction is reported first, which window of a line is kept and what comes back when no window
 * is open.
 */
#include "match/Board.h"

#include "BoardFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using match::Board;
using match::board_pos;
using match::LineChoice;

namespace {

struct LineCase {
    const char* name;
    std::vector<std::string> rows;
    int win;
    int (Board::*check)();
    // 1 for a line of circles, -1 for crosses, 0 for none; with 0 the ends below are not compared.
    int result;
    board_pos start;
    board_pos end;
};

class LineCheckTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCheckTest, FindsTheLineAndStoresItsEnds) {
    const LineCase& c = GetParam();
    Board b = make_board(c.rows, c.win);
    EXPECT_EQ((b.*c.check)(), c.result);
    if (c.result != 0) {
        EXPECT_EQ(b.win_line_start, c.start);
        EXPECT_EQ(b.win_line_end, c.end);
    }
}

// Ends are {row, column}. Left-cross lines run upwards from the lower left, so the 3x3 case starts
// at {2, 0} and ends at {0, 2}.
INSTANTIATE_TEST_SUITE_P(
    Board, LineCheckTest,
    ::testing::Values(
        LineCase{"right_cross",
                 {"O..", ".O.", "..O"},
                 3,
                 &Board::check_right_cross_win,
                 1,
                 {0, 0},
                 {2, 2}},
        LineCase{"left_cross",
                 {"..X", ".X.", "X.."},
                 3,
                 &Board::check_left_cross_win,
                 -1,
                 {2, 0},
                 {0, 2}},
        LineCase{"row_of_five_not_from_column_0",
                 {"......", "......", "......", ".OOOOO", "......", "......"},
                 5,
                 &Board::check_horizontal_win,
                 1,
                 {3, 1},
                 {3, 5}},
        LineCase{
            "column", {"X..", "X..", "X.."}, 3, &Board::check_vertical_win, -1, {0, 0}, {2, 0}},
        LineCase{"left_cross_inner",
                 {".....", "...O.", "..O..", ".O...", "....."},
                 3,
                 &Board::check_left_cross_win,
                 1,
                 {3, 1},
                 {1, 3}},
        LineCase{"nothing", {"OX.", "XO.", "..X"}, 3, &Board::check_right_cross_win, 0, {}, {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The circle at (2,0) closes both column 0 and row 2. The search has to stop at the column, or the
// row would overwrite the stored ends.
TEST(BoardTest, ColumnIsFoundBeforeRowWhenOneMarkCompletesBoth) {
    Board b = make_board({"O..", "O..", "OOO"}, 3);
    EXPECT_TRUE(b.check_win_ai(1));
    EXPECT_EQ(b.win_line_start, (board_pos{0, 0}));
    EXPECT_EQ(b.win_line_end, (board_pos{2, 0}));
}

// N = 6 and W = 5 leave the window starts 0 and 1, both with count 0, and the later one is kept.
// For diagonals it appears in column, while start stays at W - 1.
TEST(BoardTest, LineSearchOnAnEmptyBoardTakesTheFirstLineAndItsLastWindow) {
    Board b(6, 5);
    LineChoice rows = b.horizontal_attack_best(1);
    EXPECT_EQ(rows.line, 0);
    EXPECT_EQ(rows.count, 0);
    EXPECT_EQ(rows.start, 1); // N - W: the feasible window with the largest start
    LineChoice diag = b.right_cross_attack_best(-1);
    EXPECT_EQ(diag.line, 0);
    EXPECT_EQ(diag.start, 4); // W - 1 for diagonals
    EXPECT_EQ(diag.column, 1);
}

TEST(BoardTest, LaterFeasibleWindowOverwritesTheLineEntryWhateverItsCount) {
    // Row 0 has windows at start 0 (two circles) and start 1 (one circle).
    Board b = make_board({"OO...", ".....", ".....", ".....", "....."}, 4);
    LineChoice rows = b.horizontal_attack_best(1);
    EXPECT_EQ(rows.line, 0);
    EXPECT_EQ(rows.start, 1);
    EXPECT_EQ(rows.count, 1);
}

TEST(BoardTest, FullBoardWithoutLineHasNoFeasibleWindow) {
    Board blocked = make_board({"OXO", "XXO", "OOX"}, 3);
    EXPECT_FALSE(blocked.any_feasible_window());
    LineChoice none = blocked.left_cross_attack_best(1);
    // A count of -1 means no open window, unlike 0, which is an open window without own marks.
    EXPECT_EQ(none.line, -1);
    EXPECT_EQ(none.count, -1);
    EXPECT_EQ(none.start, -1);
}

TEST(BoardTest, EarlyDrawWithOneEmptyCellOn3x3) {
    // Every row, column and diagonal holds both marks although (2,2) is still empty.
    Board b = make_board({"OXO", "OXX", "XO."}, 3);
    EXPECT_FALSE(b.any_feasible_window());
    Board open = make_board({"OX.", "...", "..."}, 3);
    EXPECT_TRUE(open.any_feasible_window());
}

} // namespace
