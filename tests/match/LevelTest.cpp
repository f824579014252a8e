/*
 * Checks which board size and win length each level number gives. Every case sets the static game
 * settings, asks for the next match, then reads both the returned settings and the static ones.
 * Board and win length do not change together: levels 30 to 199 keep a line of 5 while the board
 * grows from 7 to 10.
 */
#include "match/GameConstants.h"
#include "match/Match_Settings.h"
#include "tests/support/GameSettingsGuard.h"

#include <gtest/gtest.h>

namespace {

// One row of the level table: the level chosen, then the board side and line length expected for
// it.
struct LevelCase {
    int select_level;
    int board_size;
    int win_line_size;
};

class LevelBoardTest : public ::testing::TestWithParam<LevelCase> {};

// The next match in level play takes the chosen level's board, and stores it for the menus.
TEST_P(LevelBoardTest, LevelNumberPicksBoardAndWinLength) {
    quorvel_test::GameSettingsGuard settings;
    // Must be on before the next match is asked for; without level play the stored board is used
    // and the level number does not pick it.
    match::GameConstants::adventure = true;
    match::GameConstants::select_level = GetParam().select_level;
    const match::Match_Settings next = match::Match_Settings::next_match();
    EXPECT_EQ(next.board_size, GetParam().board_size);
    EXPECT_EQ(next.win_line_size, GetParam().win_line_size);
    EXPECT_EQ(next.level, GetParam().select_level);
    // The static values are read after the call because it writes the level's board back to them.
    // For level 15 both places must hold 6 and 5.
    EXPECT_EQ(match::GameConstants::board_size, GetParam().board_size);
    EXPECT_EQ(match::GameConstants::win_line_size, GetParam().win_line_size);
}

// Both sides of every border of the level table.
INSTANTIATE_TEST_SUITE_P(Levels, LevelBoardTest,
                         ::testing::Values(LevelCase{1, 3, 3}, LevelCase{4, 3, 3},
                                           LevelCase{5, 5, 4}, LevelCase{14, 5, 4},
                                           LevelCase{15, 6, 5}, LevelCase{29, 6, 5},
                                           LevelCase{30, 7, 5}, LevelCase{59, 7, 5},
                                           LevelCase{60, 8, 5}, LevelCase{99, 8, 5},
                                           LevelCase{100, 9, 5}, LevelCase{149, 9, 5},
                                           LevelCase{150, 10, 5}, LevelCase{199, 10, 5},
                                           LevelCase{200, 11, 6}, LevelCase{1000, 11, 6}));

} // namespace
