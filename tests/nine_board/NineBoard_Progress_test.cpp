/*
 * Checks how the level of the next match follows from the last result and from the number kept in
 * the store. A result goes through saved_after, which may have nothing to save, and the stored
 * number then goes through level_at_start, which replaces a missing or damaged one with level 2.
 */
#include "nine_board/NineBoard_Progress.h"

#include <gtest/gtest.h>

namespace nine_board {
namespace {

// The level the next match starts at, after a match at `level` ended with `id`.
int next_level(int level, End_Id id) {
    int stored = Special_Progress::saved_after(id, level).value_or(level);
    return Special_Progress::level_at_start(stored).level;
}

TEST(Special_Progress, LevelMovesWithEachResult) {
    struct Case {
        int level;
        End_Id id;
        int next;
    };
    const Case cases[] = {
        {8, computer_wins, 2}, {6, computer_wins, 6}, {2, computer_wins, 2},
        {2, match_drawn, 2},   {4, match_drawn, 2},   {8, match_drawn, 6},
        {6, player_wins, 8},   {8, player_wins, 8},   {2, player_wins, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", end " << c.id);
        EXPECT_EQ(next_level(c.level, c.id), c.next);
    }
}

TEST(Special_Progress, SavesOnlyWhenTheLevelChanges) {
    // A draw takes off 2, so level 2 saves 0, which level_at_start later reads as missing and
    // turns back into 2.
    EXPECT_EQ(Special_Progress::saved_after(match_drawn, 2), 0);
    EXPECT_EQ(Special_Progress::saved_after(player_wins, 8), std::nullopt);
    EXPECT_EQ(Special_Progress::saved_after(computer_wins, 4), std::nullopt);
}

TEST(Special_Progress, StartLevelFromTheStore) {
    auto missing = Special_Progress::level_at_start(0);
    EXPECT_EQ(missing.level, 2);
    EXPECT_TRUE(missing.write_back);
    EXPECT_TRUE(missing.warning.empty());

    auto stored = Special_Progress::level_at_start(6);
    EXPECT_EQ(stored.level, 6);
    EXPECT_FALSE(stored.write_back);

    // Unlike 0, these numbers must also give a warning that names them; 7 lies between 2 and 8 but
    // is odd.
    for (int damaged : {-2, 1, 7, 10, 1000}) {
        SCOPED_TRACE(damaged);
        auto start = Special_Progress::level_at_start(damaged);
        EXPECT_EQ(start.level, 2);
        EXPECT_TRUE(start.write_back);
        EXPECT_NE(start.warning.find(std::to_string(damaged)), std::string::npos);
    }
}

} // namespace
} // namespace nine_board
