/*
 * Checks the ratings after a match against worked values, and the win chance of each side, through
 * static calls that need no set-up.
 */
#include "online/MPRating.h"

#include <gtest/gtest.h>

namespace online {
namespace {

TEST(MPRating, WorkedValuesWithKFifty) {
    struct Case {
        int winner, loser;
        RankPointsResult expected;
    };
    // Equal ratings move by half of the fifty. The sum may shift: 1200 and 1000 become 1213 and
    // 988, one point more. A rating may fall below zero.
    for (const auto& c : {Case{1000, 1000, {1025, 975}}, Case{1200, 1000, {1213, 988}},
                          Case{1000, 1200, {1038, 1163}}, Case{0, 0, {25, -25}}}) {
        SCOPED_TRACE(std::to_string(c.winner) + " beats " + std::to_string(c.loser));
        EXPECT_EQ(MPRating::CalculateRankPoints(c.winner, c.loser), c.expected);
    }
}

TEST(MPRating, ExpectedScoresOfBothSidesAddUpToOne) {
    EXPECT_FLOAT_EQ(MPRating::GetProbability(1000, 1000), 0.5F);
    EXPECT_FLOAT_EQ(MPRating::GetProbability(1200, 1000) + MPRating::GetProbability(1000, 1200),
                    1.0F);
    EXPECT_LT(MPRating::GetProbability(1200, 1000), 0.5F); // the weaker side's chance
}

} // namespace
} // namespace online
