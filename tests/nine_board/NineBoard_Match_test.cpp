/*
 * Checks the rules of a match on its own, with no scene and no computer player. A move by the
 * player marks a cell and remembers where its board stands in the list of boards in play.
 * check_winner() then settles boards that are won or full, copies each claim to the master board,
 * drops them from the list and reports whether the match ended. poll_draw() reports a draw
 * separately, and only once. Many tests use finish() to prepare settled boards directly, which
 * skips check_winner() and its log lines.
 */
#include "Fixtures.h"
#include "nine_board/NineBoard_Match.h"

#include <gtest/gtest.h>

namespace nine_board {
namespace {

using testing::finish;
using testing::grid;
using testing::Log_Lines;

class Special_Match_Test : public ::testing::Test {
protected:
    Log_Lines log;
    // Built from log.sink(), which keeps a pointer to log, so log has to be declared first and
    // stay alive as long as the match.
    Special_Match match{log.sink()};
};

TEST_F(Special_Match_Test, StartsWithNineEmptyBoardsInPlay) {
    EXPECT_EQ(match.All_Game_Board, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(match.boards[5].board, grid("........."));
    EXPECT_EQ(match.master_board, filled_grid(in_play_mark));
    EXPECT_EQ(match.last_board, 0);
}

TEST_F(Special_Match_Test, PlayerMovePlacesACircleAndRemembersTheBoard) {
    finish(match, 1, bot);
    ASSERT_TRUE(match.human_move(5, 7));
    EXPECT_EQ(match.boards[5].board, grid(".......o."));
    // Board 5 is fifth in the list once board 1 has left it.
    EXPECT_EQ(match.last_board, 4);
    // The line logged is the place in the list, not the board's own number, 5.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"4"}));
}

TEST_F(Special_Match_Test, TouchesThatDoNothing) {
    match.boards[2].board = grid("x........");
    finish(match, 6, human);
    // Neither board 2 nor board 0 stands at place 3, so a refused move that still updated
    // last_board would be noticed.
    match.last_board = 3;
    const Special_Match before = match;

    EXPECT_FALSE(match.human_move(2, 0)); // a cross there
    EXPECT_FALSE(match.human_move(6, 4)); // a finished board, though its cell is empty
    EXPECT_FALSE(match.human_move(9, 0));
    EXPECT_FALSE(match.human_move(0, 9));
    // Cell 0 of board 0 is empty and the board is in play, so the end flag is the only reason left
    // to refuse the move.
    match.end_flag = true;
    EXPECT_FALSE(match.human_move(0, 0)); // the match is over

    EXPECT_EQ(match.boards[2].board, before.boards[2].board);
    EXPECT_EQ(match.boards[6].board, before.boards[6].board);
    EXPECT_EQ(match.last_board, 3);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Special_Match_Test, SettlesWonAndDeadBoards) {
    struct Case {
        const char* board;
        Mark claimed;
    };
    // A row of circles, a column of crosses, and a full board with no line for either side.
    const Case cases[] = {{"ooo.x.x..", human},
                          {"x.oxo.x..", bot},
                          {"xoxxooox"
                           "x",
                           empty_mark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        // A fresh match for each case keeps an earlier claim on board 3 from affecting the next
        // one.
        Special_Match m;
        m.boards[3].board = grid(c.board);
        auto settled = m.check_winner();
        ASSERT_EQ(settled.size(), 1U);
        EXPECT_EQ(settled[0].position, 3);
        EXPECT_EQ(settled[0].claimed, c.claimed);
        EXPECT_EQ(settled[0].ends_match, std::nullopt);
        EXPECT_TRUE(m.boards[3].end_game);
        // Board 3 maps to row 3 / 3 = 1 and column 3 % 3 = 0 of the master board.
        EXPECT_EQ(m.master_board[1][0], c.claimed);
        EXPECT_EQ(m.All_Game_Board, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8}));
    }
}

TEST_F(Special_Match_Test, DeadBoardsClaimNothing) {
    finish(match, 0, human);
    finish(match, 1, human);
    // The player already holds the first two cells of the top master row. Board 2 is full without
    // a line, so the third cell stays empty and the row is not completed.
    match.boards[2].board = grid("xoxxooox"
                                 "x");
    auto settled = match.check_winner();
    ASSERT_EQ(settled.size(), 1U);
    EXPECT_EQ(settled[0].ends_match, std::nullopt);
    EXPECT_FALSE(match.end_flag);
}

TEST_F(Special_Match_Test, MasterLineEndsTheMatchWhileBoardsRemain) {
    finish(match, 0, human);
    finish(match, 4, human);
    // Circle at cell 2 wins board 8, which completes the master diagonal 0, 4, 8.
    match.boards[8].board = grid("oo.xx....");
    ASSERT_TRUE(match.human_move(8, 2));
    auto settled = match.check_winner();

    ASSERT_EQ(settled.size(), 1U);
    EXPECT_EQ(settled[0].ends_match, player_wins);
    EXPECT_TRUE(match.end_flag);
    EXPECT_EQ(match.All_Game_Board, (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(log.lines.back(), "HUMAN WIN");
    EXPECT_EQ(match.poll_draw(), std::nullopt);
}

TEST_F(Special_Match_Test, ComputerMasterLineLosesTheMatch) {
    finish(match, 2, bot);
    finish(match, 4, bot);
    // No move comes first: check_winner() judges the boards as they stand. Column 0 gives board 6
    // to the computer and completes the diagonal 2, 4, 6.
    match.boards[6].board = grid("x..x..x..");
    auto settled = match.check_winner();
    ASSERT_EQ(settled.size(), 1U);
    EXPECT_EQ(settled[0].ends_match, computer_wins);
    EXPECT_EQ(log.lines.back(), "BOT WIN");
}

TEST_F(Special_Match_Test, LastBoardWithAMasterLineIsAWinNotADraw) {
    for (int p : {0, 4}) {
        finish(match, p, human);
    }
    for (int p : {1, 5, 6}) {
        finish(match, p, bot);
    }
    for (int p : {2, 3, 7}) {
        finish(match, p, empty_mark);
    }
    match.boards[8].board = grid("oo.xx.xo.");
    ASSERT_TRUE(match.human_move(8, 2));
    auto settled = match.check_winner();

    ASSERT_EQ(settled.size(), 1U);
    EXPECT_EQ(settled[0].ends_match, player_wins);
    EXPECT_TRUE(match.All_Game_Board.empty());
    // An empty list is not enough for a draw; a match already won must not be reported a second
    // time as drawn.
    EXPECT_EQ(match.poll_draw(), std::nullopt);
}

TEST_F(Special_Match_Test, DrawnOnceEveryBoardIsFinishedWithoutALine) {
    // With board 8 open, the master board reads player, computer, computer / computer, player,
    // player / player, computer. A win for the player on board 8 would complete 0, 4, 8, so that
    // board has to end dead for a draw.
    for (int p : {0, 4, 5, 6}) {
        finish(match, p, human);
    }
    for (int p : {1, 2, 3, 7}) {
        finish(match, p, bot);
    }
    EXPECT_EQ(match.poll_draw(), std::nullopt); // board 8 still in play
    match.boards[8].board = grid("xoxxooox"
                                 "x");
    auto settled = match.check_winner();
    ASSERT_EQ(settled.size(), 1U);
    EXPECT_EQ(settled[0].ends_match, std::nullopt);
    EXPECT_EQ(log.lines.back(), "DRAW");
    EXPECT_EQ(match.poll_draw(), match_drawn);
    // The draw is handed out once, so a caller that polls repeatedly acts on it a single time.
    EXPECT_EQ(match.poll_draw(), std::nullopt);
}

// The remembered place in the list names the next board in play once the player's board is
// finished, or lies past the end when it was the last one.
TEST_F(Special_Match_Test, LastBoardAfterThePlayerFinishesABoard) {
    match.boards[3].board = grid("oo.......");
    ASSERT_TRUE(match.human_move(3, 2));
    match.check_winner();
    // Removing board 3 shifts the later boards down, so place 3 now holds board 4.
    EXPECT_EQ(match.last_board, 3);
    EXPECT_EQ(match.board_in_list(match.last_board).position, 4);

    match.boards[8].board = grid("oo.......");
    // A second player move is accepted with no computer move between, as human_move() does not
    // enforce turns. Board 8 stands at place 7 of eight; after its removal the valid places are 0
    // to 6.
    ASSERT_TRUE(match.human_move(8, 2));
    match.check_winner();
    EXPECT_EQ(match.last_board, 7);
    EXPECT_EQ(match.All_Game_Board.size(), 7U);
}

// The number is row * 3 + column, so (1, 2) gives 5. A row or column outside 0 to 2 gives -1.
TEST(Special_Match, ChildNumberOfMasterCells) {
    EXPECT_EQ(Special_Match::get_child_nr(0, 0), 0);
    EXPECT_EQ(Special_Match::get_child_nr(1, 2), 5);
    EXPECT_EQ(Special_Match::get_child_nr(2, 2), 8);
    EXPECT_EQ(Special_Match::get_child_nr(3, 0), -1);
    EXPECT_EQ(Special_Match::get_child_nr(0, -1), -1);
}

} // namespace
} // namespace nine_board
