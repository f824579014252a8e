/*
 * Plays single decisions of the computer opponent on small hand-written boards and checks the
 * chosen cell, the log lines and the candidate counts drawn from. Circles are the player and
 * crosses the computer. The tests follow the decision's order: opening, own win, block, defence,
 * attack. They set the mistake rate and move counter to steer it into one branch. A scripted draw
 * replaces chance, so every result is exact.
 */
#include "BoardFixture.h"
#include "match/Ai_Opponent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using match::Ai_Opponent;
using match::AiMove;
using match::AiState;
using match::Board;
using match::board_pos;

namespace {

// A careful computer past its opening, with the error interval far away.
AiState careful() {
    // With one move counted against an interval of 20, no deliberate mistake falls due, so
    // blocking and defence stay on.
    AiState s;
    s.mistake_percent = 5;
    s.mistake_interval = 20;
    s.ai_first_move = false;
    s.moves = 1;
    return s;
}

struct Decision {
    AiMove move;
    std::vector<std::string> log;
    std::vector<int> draws; // the sizes of the candidate lists drawn from
};

Decision decide(Board& b, AiState& s, int pick = 0) {
    Decision run;
    Ai_Opponent ai(
        b, s,
        [&](int, int max) {
            // Draws here are indexes into a candidate list, so the upper bound equals the number
            // of candidates.
            run.draws.push_back(max);
            // A pick beyond the list is cut to its last entry: pick 2 with two candidates gives
            // index 1.
            return pick < max ? pick : max - 1;
        },
        [&](const std::string& line) { run.log.push_back(line); });
    run.move = ai.choose();
    return run;
}

struct OpeningCase {
    int size;
    board_pos centre;
};
class OpeningTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningTest, CarefulComputerOpensInTheCentre) {
    Board b(GetParam().size, 3);
    AiState s = careful();
    s.ai_first_move = true;
    // Ten percent still counts as careful; the next test uses 50 to get a random opening.
    s.mistake_percent = 10;
    Decision run = decide(b, s);
    EXPECT_EQ(run.move.cell, GetParam().centre);
    EXPECT_TRUE(run.move.chosen);
    EXPECT_EQ(run.log, (std::vector<std::string>{"[AI]-CENTER"}));
    // The flag is spent by the decision, so the opening rule applies once.
    EXPECT_FALSE(s.ai_first_move);
}
// The centre is half the size, rounded down: 3 gives 1, 6 gives 3 and 11 gives 5.
INSTANTIATE_TEST_SUITE_P(Ai, OpeningTest,
                         ::testing::Values(OpeningCase{3, {1, 1}}, OpeningCase{6, {3, 3}},
                                           OpeningCase{8, {4, 4}}, OpeningCase{11, {5, 5}}));

TEST(AiOpponentTest, ACarelessFirstMoveIsRandomEvenWithAWinOnTheBoard) {
    Board b = make_board({"XX.", "O..", "O.."}, 3);
    AiState s = careful();
    s.ai_first_move = true;
    s.mistake_percent = 50;
    Decision run = decide(b, s);
    EXPECT_FALSE(run.move.chosen);
    EXPECT_EQ(run.move.log_after, "[AI]-RANDOM MOVE");
    // Five cells are empty, and one draw among all of them shows that the winning cell (0,2) got
    // no preference.
    EXPECT_EQ(run.draws, (std::vector<int>{5}));
}

TEST(AiOpponentTest, CompletesItsOwnLineBeforeBlockingAndLeavesTheBoardAsItWas) {
    Board b = make_board({"OO.", "XX.", "..."}, 3);
    AiState s = careful();
    Decision run = decide(b, s);
    // Row 0 could be blocked at (0,2), but the computer's own line at (1,2) comes first.
    EXPECT_EQ(run.move.cell, (board_pos{1, 2}));
    EXPECT_EQ(run.log, (std::vector<std::string>{"[AI]-WIN"}));
    // The decision only reports a cell; marks it tried while searching must be gone, and placing
    // the move is left to the caller.
    EXPECT_EQ(b.at(0, 2), Board::empty);
    EXPECT_EQ(b.at(1, 2), Board::empty);
}

TEST(AiOpponentTest, RandomOnlyIgnoresAWinningCell) {
    Board b = make_board({"XX.", "O..", "O.."}, 3);
    AiState s = careful();
    s.random_moves = true;
    Decision run = decide(b, s, 4);
    EXPECT_FALSE(run.move.chosen);
    EXPECT_EQ(run.move.cell, (board_pos{2, 2})); // the fifth empty cell, row by row
}

TEST(AiOpponentTest, BlocksTheFirstCellThatWouldCompleteAPlayerLine) {
    Board b = make_board({"O.X", "O..", "..."}, 3);
    AiState s = careful();
    Decision run = decide(b, s);
    // Circles at (0,0) and (1,0) need only (2,0) to fill the first column.
    EXPECT_EQ(run.move.cell, (board_pos{2, 0}));
    EXPECT_EQ(run.log, (std::vector<std::string>{"[AI]-BLOCKING"}));
}

TEST(AiOpponentTest, VeryEasyLevelsSkipBlockingButStillWin) {
    Board block = make_board({"O.X", "O..", "..."}, 3);
    AiState s = careful();
    s.adventure = true;
    s.current_level = 2; // playing level 3 of 5 very easy ones
    Decision run = decide(block, s);
    EXPECT_EQ(run.log.front(), "AI-MISTAKE-FIRST 5 LEVELS");
    EXPECT_NE(run.move.cell, (board_pos{2, 0}));

    Board win = make_board({"O.X", "O.X", "..."}, 3);
    Decision won = decide(win, s);
    EXPECT_EQ(won.move.cell, (board_pos{2, 2}));
    // The win is the sole log line, so it is found before the very easy rule is even considered.
    EXPECT_EQ(won.log, (std::vector<std::string>{"[AI]-WIN"}));
}

TEST(AiOpponentTest, ErrorIntervalSkipsBlockingOnceAndRestartsTheCount) {
    Board b = make_board({"O.X", "O..", "..."}, 3);
    AiState s = careful();
    s.mistake_percent = 50;
    s.mistake_interval = 2;
    // The count has reached the interval of 2, so this decision skips its block and sets the count
    // back to 0.
    s.moves = 2;
    Decision run = decide(b, s);
    EXPECT_EQ(run.log.front(), "AI-MISTAKE");
    EXPECT_EQ(s.moves, 0);
    EXPECT_NE(run.move.cell, (board_pos{2, 0}));
}

struct DefenceCase {
    const char* name;
    std::vector<std::string> rows;
    int win;
    // Given as row, then column.
    board_pos expected;
};
class DefenceTest : public ::testing::TestWithParam<DefenceCase> {};

TEST_P(DefenceTest, TakesTheEndOfAGrowingRun) {
    Board b = make_board(GetParam().rows, GetParam().win);
    AiState s = careful();
    Decision run = decide(b, s);
    // A single log line shows that neither a win nor a block was found before the defence.
    EXPECT_EQ(run.log, (std::vector<std::string>{"[AI]-DEFENCE"}));
    EXPECT_EQ(run.move.cell, GetParam().expected);
}
// In the last case no row gives a defence, so the columns are tried: the run in column 2 covers
// rows 1 to 3 and, ending below 4, is answered after its end at (4,2).
INSTANTIATE_TEST_SUITE_P(
    Ai, DefenceTest,
    ::testing::Values(
        // Three circles ending at column 4: the free cell before the run.
        DefenceCase{"near_end_from_column_4",
                    {"......", "......", "..OOO.", "......", "......", "......"},
                    5,
                    {2, 1}},
        // Ending at column 3, below 4: the cell after the run.
        DefenceCase{"far_end_below_column_4",
                    {"......", "......", ".OOO..", "......", "......", "......"},
                    5,
                    {2, 4}},
        DefenceCase{"single_circle_on_3x3", {"O..", "...", "..."}, 3, {0, 1}},
        DefenceCase{"column_after_rows_found_nothing",
                    {".....X", "..O..X", "..O..X", "..O...", "X.....", "......"},
                    5,
                    {4, 2}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(AiOpponentTest, RowAttackOffersOnlyTheFirstCellsOfItsWindow) {
    // Row 0's last feasible window (columns 1..4) holds no cross; row 1's holds the cross at
    // (1,1), so row 1 is attacked, through columns 1..3 only.
    Board b = make_board({"X....", ".X...", ".....", ".....", "....."}, 4);
    for (int pick = 0; pick < 3; ++pick) {
        AiState s = careful();
        // An interval of 1 is reached by a count of 1, so blocking and defence are skipped.
        s.mistake_interval = 1;
        s.mistake_percent = 60;
        s.moves = 1; // careless: straight to the attack
        Decision run = decide(b, s, pick);
        EXPECT_EQ(run.log.back(), "[AI]-HORIZONTAL ATTACK");
        EXPECT_EQ(run.move.cell.x, 1);
        EXPECT_TRUE(run.move.cell.y == 2 || run.move.cell.y == 3) << run.move.cell.y;
        // Of columns 1 to 3 the first already holds the cross, which leaves two candidates; pick 2
        // is therefore cut to the second.
        EXPECT_EQ(run.draws,
                  (std::vector<int>{2})); // (1,4), the window's last cell, is no candidate
    }
}

TEST(AiOpponentTest, AnEmptyBoardTiesEveryDirectionAndRowsWin) {
    Board b(5, 4);
    AiState s = careful();
    s.mistake_interval = 1;
    s.mistake_percent = 60;
    Decision run = decide(b, s);
    EXPECT_EQ(run.log.back(), "[AI]-HORIZONTAL ATTACK");
    // A window of four cells offers its first three, all of them empty here.
    EXPECT_EQ(run.draws, (std::vector<int>{3}));
}

TEST(AiOpponentTest, AFullBoardIsAFailureNotAMove) {
    Board b = make_board({"OXO", "XXO", "OOX"}, 3);
    AiState s = careful();
    // Random play goes straight to drawing a cell, and with none empty it must throw rather than
    // return a move.
    s.random_moves = true;
    EXPECT_THROW(decide(b, s), std::runtime_error);
}

} // namespace
