/*
 * Checks the board of an online match: its size for each mode, the search for a winning line, the
 * draw and the mapping between cell numbers and positions. Tests write actor numbers straight into
 * the cells through Probe, call a check by hand and then read the events that Probe collected and
 * the line ends that the board kept. No turns are played, so a test can set up any position, even
 * one that a real match would not reach.
 */
#include "online/MPBoard.h"

#include <gtest/gtest.h>
#include <vector>

namespace online {
namespace {

using match::GameMode;
using Pos = MPBoard::BoardPos;

services::RoomPlayer member(int actor) {
    services::RoomPlayer player;
    player.actor_number = actor;
    return player;
}

// The order matters: when both players have a line, CheckWin reports the one that comes first
// here.
const MPBoard::Members two_players = {member(1), member(2)};

// A board with the given cells of one actor marked, and what its checks raise.
struct Probe {
    MPBoard board;
    std::vector<int> winners;
    int draws = 0;

    // The callbacks hold the address of this Probe, so it must stay where it was built; a copy's
    // board would still report to the first object.
    explicit Probe(GameMode mode) : board(mode) {
        board.OnPlayerWon.push_back(
            [this](const services::RoomPlayer& p) { winners.push_back(p.actor_number); });
        board.OnDraw.push_back([this] { ++draws; });
    }
    // The first coordinate is the row and the second the column. Nothing checks whether a cell is
    // taken, so a later mark replaces an earlier one.
    Probe& mark(int actor, const std::vector<Pos>& cells) {
        for (auto [x, y] : cells) {
            board.Board[x][y] = actor;
        }
        return *this;
    }
};

TEST(MPBoard, NewBoardIsEmptyAndDecidesNothing) {
    // The first entry spells out std::pair so that the list's type can be deduced; the bare braces
    // after it convert to that type.
    for (auto [mode, side] : {std::pair{GameMode::MODE_3, 3},
                              {GameMode::MODE_6, 6},
                              {GameMode::MODE_9, 9},
                              {GameMode::MODE_11, 11}}) {
        Probe probe(mode);
        EXPECT_EQ(probe.board.size, side);
        for (const auto& row : probe.board.Board) {
            // An empty cell is -1. The parentheses matter: with braces this would be a vector of
            // the two numbers side and -1.
            EXPECT_EQ(row, std::vector<int>(side, -1));
        }
        probe.board.CheckWin(two_players);
        probe.board.CheckDraw();
        EXPECT_TRUE(probe.winners.empty());
        EXPECT_EQ(probe.draws, 0);
    }
}

TEST(MPBoard, ModeOutsideTheTableGivesAnEmptyBoardThatIsADraw) {
    // 7 matches no mode, so the board has side 0. With no cell there is no empty one either, which
    // is why CheckDraw raises a draw, and GetIndexes has no side to divide by and answers -1, -1.
    Probe probe(static_cast<GameMode>(7));
    EXPECT_EQ(probe.board.size, 0);
    EXPECT_TRUE(probe.board.Board.empty());
    probe.board.CheckDraw();
    EXPECT_EQ(probe.draws, 1);
    EXPECT_EQ(probe.board.GetIndexes(0), std::pair(-1, -1));
}

// The start and end are compared only when wins is true; otherwise the board's start must still be
// the default Pos.
struct LineCase {
    const char* what;
    GameMode mode;
    std::vector<Pos> cells; // marks of actor 2
    bool wins;
    Pos start;
    Pos end;
};

TEST(MPBoard, FindsTheFirstWinningLineOfAPlayer) {
    // A line takes 3 cells on 3x3, 5 on 6x6 and 9x9, and 6 on 11x11. The two cases about not going
    // on use cells that follow each other when counted by row or by column: on 6x6, {0, 3} to {1,
    // 1} are cells 3 to 7, five in sequence but split over two rows.
    const std::vector<LineCase> cases = {
        {"row", GameMode::MODE_3, {{1, 0}, {1, 1}, {1, 2}}, true, {1, 0}, {1, 2}},
        {"column", GameMode::MODE_3, {{0, 2}, {1, 2}, {2, 2}}, true, {0, 2}, {2, 2}},
        {"down-right", GameMode::MODE_3, {{0, 0}, {1, 1}, {2, 2}}, true, {0, 0}, {2, 2}},
        {"six in a row reports the first five",
         GameMode::MODE_6,
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}},
         true,
         {2, 0},
         {2, 4}},
        {"four of five is no line",
         GameMode::MODE_6,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
         false,
         {},
         {}},
        {"a run does not go on into the next row",
         GameMode::MODE_6,
         {{0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1}},
         false,
         {},
         {}},
        {"a column does not go on into the next column",
         GameMode::MODE_6,
         {{3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}},
         false,
         {},
         {}},
        {"down-left of five on 9x9 from its top cell",
         GameMode::MODE_9,
         {{2, 6}, {3, 5}, {4, 4}, {5, 3}, {6, 2}},
         true,
         {2, 6},
         {6, 2}},
        {"six on 11x11",
         GameMode::MODE_11,
         {{10, 5}, {10, 6}, {10, 7}, {10, 8}, {10, 9}, {10, 10}},
         true,
         {10, 5},
         {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Probe probe(c.mode);
        probe.mark(2, c.cells).board.CheckWin(two_players);
        if (c.wins) {
            EXPECT_EQ(probe.winners, std::vector<int>{2});
            EXPECT_EQ(probe.board.WinLineStartPos, c.start);
            EXPECT_EQ(probe.board.WinLineEndPos, c.end);
        } else {
            EXPECT_TRUE(probe.winners.empty());
            EXPECT_EQ(probe.board.WinLineStartPos, Pos{});
        }
    }
}

TEST(MPBoard, MasterKeepsTheRowAndTheOtherPeerTheDiagonalOfOneMove) {
    // Both lines share the corner {0, 0}, so a single mark there can complete them together.
    // CheckWin keeps the row and raises the win, while CheckWinClient ends up with the diagonal
    // and raises nothing.
    const std::vector<Pos> row_and_diagonal = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 2}};
    Probe master(GameMode::MODE_3);
    master.mark(1, row_and_diagonal).board.CheckWin(two_players);
    EXPECT_EQ(master.winners, std::vector<int>{1});
    EXPECT_EQ(master.board.WinLineStartPos, (Pos{0, 0}));
    EXPECT_EQ(master.board.WinLineEndPos, (Pos{0, 2}));

    Probe other(GameMode::MODE_3);
    other.mark(1, row_and_diagonal).board.CheckWinClient(two_players);
    EXPECT_TRUE(other.winners.empty());
    EXPECT_EQ(other.board.WinLineStartPos, (Pos{0, 0}));
    EXPECT_EQ(other.board.WinLineEndPos, (Pos{2, 2}));
}

TEST(MPBoard, LastCellIsADrawOnlyWithoutALine) {
    // x o x / x o o / o x x, with actor 1 as x and 2 as o: full and no line.
    Probe drawn(GameMode::MODE_3);
    drawn.mark(1, {{0, 0}, {0, 2}, {1, 0}, {2, 1}, {2, 2}});
    drawn.mark(2, {{0, 1}, {1, 1}, {1, 2}, {2, 0}});
    drawn.board.CheckWin(two_players);
    drawn.board.CheckDraw();
    EXPECT_TRUE(drawn.winners.empty());
    EXPECT_EQ(drawn.draws, 1);

    // One cell still empty: no draw.
    Probe open(GameMode::MODE_3);
    // The same position without the mark in {2, 2}, which leaves 8 of 9 cells filled.
    open.mark(1, {{0, 0}, {0, 2}, {1, 0}, {2, 1}});
    open.mark(2, {{0, 1}, {1, 1}, {1, 2}, {2, 0}});
    open.board.CheckDraw();
    EXPECT_EQ(open.draws, 0);
}

TEST(MPBoard, WinnerIsTheFirstMemberWithALine) {
    Probe probe(GameMode::MODE_3);
    // Actor 2 is marked first and holds the top row, so neither the order of marking nor the place
    // on the board can explain why actor 1 wins.
    probe.mark(2, {{0, 0}, {0, 1}, {0, 2}}).mark(1, {{2, 0}, {2, 1}, {2, 2}});
    probe.board.CheckWin(two_players);
    EXPECT_EQ(probe.winners, std::vector<int>{1}); // raised once, for the first in the list
}

TEST(MPBoard, CellIndexesAreRowMajor) {
    MPBoard three(GameMode::MODE_3);
    // The number is row * side + column, so 7 on a side of 3 is 2 * 3 + 1, row 2 and column 1.
    EXPECT_EQ(three.GetIndexes(7), std::pair(2, 1));
    EXPECT_EQ(three.GetChildNr(2, 1), 7);
    MPBoard eleven(GameMode::MODE_11);
    // On a side of 11 these are the first cell, the end of row 0, the start of row 1, the centre
    // (5 * 11 + 5) and the last cell (10 * 11 + 10).
    for (int k : {0, 10, 11, 60, 120}) {
        auto [row, col] = eleven.GetIndexes(k);
        EXPECT_EQ(eleven.GetChildNr(row, col), k);
    }
}

} // namespace
} // namespace online
