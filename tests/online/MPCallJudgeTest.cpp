// A peer's judge of the match's calls: forged calls refused, and the crossing of a late mark
// with the master's time-out resolved the way the rooms service orders it.
#include "online/MPCallJudge.h"

#include "tests/online/GameCalls.h"

#include <chrono>
#include <gtest/gtest.h>

namespace online {
namespace {

using namespace std::chrono_literals;
using rooms::test::Calls;
using rooms::test::guest;
using rooms::test::master;

class MPCallJudgeTest : public ::testing::Test {
protected:
    // This peer is the guest (the circle, moving first).
    MPCallJudge judge_{3, guest};
    MPCallJudge::Clock::time_point t0_ = MPCallJudge::Clock::now();

    void SetUp() override { judge_.follow_room({master, guest}, master); }

    void play(const Calls& calls, MPCallJudge::Clock::time_point at) {
        for (const auto& c : calls) {
            ASSERT_FALSE(judge_.judge(c.sender, c.name, c.args, at)) << c.name;
        }
    }
};

TEST_F(MPCallJudgeTest, AForgedCallIsRefusedAndChangesNothing) {
    play(rooms::test::started(), t0_);
    // The master marks in the guest's turn, and claims a win with no line.
    EXPECT_TRUE(judge_.judge(master, "SetButton", {4, 2, master}, t0_));
    EXPECT_TRUE(judge_.judge(master, "HandlePlayerWonRPC", {master}, t0_ + 1s));
    EXPECT_EQ(judge_.referee().cell(4), 0);
    EXPECT_FALSE(judge_.referee().ended());
    play(rooms::test::move(guest, 4), t0_ + 2s);
}

TEST_F(MPCallJudgeTest, AMarkThatCrossedTheTimeOutGivesWayToTheMastersResult) {
    play(rooms::test::started() + rooms::test::move(guest, 0), t0_);
    play(rooms::test::move(master, 4), t0_ + 1s);
    // The guest marks just before its time is up; the master's timer gave the match away
    // first, and the service put that first.
    play(rooms::test::move(guest, 1), t0_ + 10900ms);
    EXPECT_FALSE(judge_.judge(master, "HandlePlayerWonRPC", {master}, t0_ + 11050ms));
    EXPECT_TRUE(judge_.referee().ended());
    EXPECT_EQ(judge_.referee().cell(1), 0) << "the late mark was refused by the service";
}

TEST_F(MPCallJudgeTest, AResultThatNoOrderAllowsIsStillRefused) {
    play(rooms::test::started() + rooms::test::move(guest, 0), t0_);
    play(rooms::test::move(master, 4), t0_ + 1s);
    play(rooms::test::move(guest, 1), t0_ + 2s);
    // Early by either order: the guest's turn had run 1 s when it marked.
    EXPECT_TRUE(judge_.judge(master, "HandlePlayerWonRPC", {master}, t0_ + 2100ms));
    EXPECT_FALSE(judge_.referee().ended());
}

} // namespace
} // namespace online
