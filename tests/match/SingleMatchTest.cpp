// The rules of one single-device match without any widget: placing, the decision after a
// mark, undo, and the settings a match is made from.
#include "BoardFixture.h"
#include "match/GameConstants.h"
#include "match/Match_Settings.h"
#include "match/Single_Match.h"
#include "tests/support/GameSettingsGuard.h"

#include <gtest/gtest.h>

namespace {

using match::Board;
using match::Match_Settings;
using match::Single_Match;

Single_Match match_on(const std::vector<std::string>& rows, int win) {
    Match_Settings s;
    s.board_size = static_cast<int>(rows.size());
    s.win_line_size = win;
    Single_Match m(s);
    m.board = make_board(rows, win);
    return m;
}

TEST(SingleMatch, StartsEmptyWithTheCountersOfItsWinLength) {
    Match_Settings s;
    s.board_size = 6;
    s.win_line_size = 5;
    Single_Match m(s);
    EXPECT_EQ(m.board.size(), 6);
    EXPECT_EQ(m.first_moves, 4);
    EXPECT_FALSE(m.opponent_turn);
    EXPECT_FALSE(m.last_move().has_value());
}

TEST(SingleMatch, PlacesOnlyOnEmptyCellsOfTheBoard) {
    Single_Match m;
    EXPECT_TRUE(m.place(1, 2, Board::circle));
    EXPECT_EQ(m.board.at(1, 2), Board::circle);
    EXPECT_EQ(m.last_move(), (match::board_pos{1, 2}));
    // Taken and outside cells change nothing, not even what undo would take back.
    EXPECT_FALSE(m.place(1, 2, Board::cross));
    EXPECT_FALSE(m.place(3, 0, Board::cross));
    EXPECT_FALSE(m.place(-1, 0, Board::cross));
    EXPECT_EQ(m.board.at(1, 2), Board::circle);
    EXPECT_EQ(m.undo_board.size(), 1U);
}

struct DecisionCase {
    const char* what;
    std::vector<std::string> rows;
    int win;
    int line_side;
    bool drawn;
};

class SingleMatchDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(SingleMatchDecision, FindsTheLineOrTheDraw) {
    const DecisionCase& c = GetParam();
    Single_Match m = match_on(c.rows, c.win);
    match::Match_Decision d = m.decide();
    EXPECT_EQ(d.line_side, c.line_side) << c.what;
    EXPECT_EQ(d.drawn, c.drawn) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SingleMatchDecision,
    ::testing::Values(DecisionCase{"open board", {"O..", ".X.", "..."}, 3, 0, false},
                      DecisionCase{"circle column", {"OX.", "OX.", "O.."}, 3, Board::circle, false},
                      DecisionCase{"cross diagonal", {"XO.", "OX.", "O.X"}, 3, Board::cross, false},
                      // Both sides hold a line (set from outside): the circles' is reported.
                      DecisionCase{"both lines", {"OOO", "XXX", "..."}, 3, Board::circle, false},
                      // Three cells still empty and the bottom row still open to the crosses:
                      // play goes on.
                      DecisionCase{"one window open", {"OXO", "XOX", "X.."}, 3, 0, false},
                      // Every window holds both marks with one cell still empty: drawn already.
                      DecisionCase{"early draw", {"OXO", "OXX", "XO."}, 3, 0, true},
                      DecisionCase{"full board", {"OXO", "OXX", "XOO"}, 3, 0, true}),
    [](const auto& param_info) {
        std::string name = param_info.param.what;
        for (char& ch : name) {
            ch = ch == ' ' ? '_' : ch;
        }
        return name;
    });

TEST(SingleMatch, UndoTakesBackTheLastTwoMarksAndHandsTheMoveToTheCircles) {
    Single_Match m;
    m.place(0, 0, Board::circle);
    m.place(1, 1, Board::cross);
    m.place(2, 2, Board::circle);
    m.opponent_turn = true;
    ASSERT_TRUE(m.undo_last_two());
    EXPECT_EQ(m.board.at(0, 0), Board::circle);
    EXPECT_EQ(m.board.at(1, 1), Board::empty);
    EXPECT_EQ(m.board.at(2, 2), Board::empty);
    EXPECT_FALSE(m.opponent_turn);
    EXPECT_EQ(m.last_move(), (match::board_pos{0, 0}));
    // One mark left: nothing to take back in pairs.
    EXPECT_FALSE(m.undo_last_two());
    EXPECT_EQ(m.board.at(0, 0), Board::circle);
}

TEST(SingleMatch, UndoChangesNothingOnceTheMatchIsOver) {
    Single_Match m;
    m.place(0, 0, Board::circle);
    m.place(1, 1, Board::cross);
    m.end_game = true;
    EXPECT_FALSE(m.undo_last_two());
    EXPECT_EQ(m.board.at(1, 1), Board::cross);
}

TEST(MatchSettings, NextMatchTakesTheLevelsBoardInLevelPlay) {
    using G = match::GameConstants;
    quorvel_test::GameSettingsGuard settings;
    G::board_size = 3;
    G::win_line_size = 3;
    G::aiMode = false;
    G::adventure = true;
    G::select_level = 30;
    Match_Settings s = Match_Settings::next_match();
    EXPECT_EQ(s.board_size, 7);
    EXPECT_EQ(s.win_line_size, 5);
    EXPECT_FALSE(s.against_computer);
    EXPECT_TRUE(s.adventure);
    // The rest of the game reads the level's board from the game settings.
    EXPECT_EQ(G::board_size, 7);
    EXPECT_EQ(G::win_line_size, 5);

    // Outside level play the chosen board is taken as it is.
    G::adventure = false;
    G::board_size = 9;
    G::win_line_size = 4;
    s = Match_Settings::next_match();
    EXPECT_EQ(s.board_size, 9);
    EXPECT_EQ(s.win_line_size, 4);
}

} // namespace
