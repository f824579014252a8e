/*
 * Checks that integer draws stay within the half-open range and that reseeding with the same
 * number replays the same sequence.
 */
#include "platform/engine/Random.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>
#include <vector>

class RandomTest : public EngineFixture {};

TEST_F(RandomTest, DrawsAreHalfOpenAndRepeatableWithASeed) {
    engine::Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        int v = engine::Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        first.push_back(v);
    }
    engine::Random::seed(42);
    for (int v : first) {
        EXPECT_EQ(engine::Random::range(0, 3), v);
    }
    // An empty range yields its lower bound.
    EXPECT_EQ(engine::Random::range(5, 5), 5);
}
