// The rewarded video's state cycle and the banner, on a network under the test's control.

#include "ads/reward_ads.h"

#include "tests/ads/AdsFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::reward_ads;

// Reaches the video from both ends: video() is the component under test, sdk() the fake player
// whose answer and finish stand for the network and the viewer.
class RewardedVideo : public ads::testing::AdsFixture {
protected:
    reward_ads& video() { return *controller->reward; }
    ads::testing::FakeAdNetwork::Video& sdk() { return network->video; }
    int events_named(const std::string& name) const {
        return static_cast<int>(std::count(events->names.begin(), events->names.end(), name));
    }
};

TEST_F(RewardedVideo, WatchedToTheEndRewardsOnceAndAsksForTheNext) {
    video().download_reward_ad();
    video().download_reward_ad(); // pending: no second request
    EXPECT_EQ(sdk().loads, 1);
    EXPECT_EQ(sdk().last_unit, video().placement_id);
    EXPECT_EQ(sdk().last_request.keywords, std::vector<std::string>{"game"});
    EXPECT_TRUE(video().reward_ad_req);

    sdk().answer(true);
    EXPECT_TRUE(video().reward_ad_is_ready);
    EXPECT_FALSE(video().reward_ad_req);
    // The id selects which reward the events are named after: 0 gives Reward_Refill_Undos, and 1,
    // in the next test, Reward_Try_Theme.
    video().id = 0;
    // The fake opens and starts the video inside this call, so the state can be checked straight
    // after it.
    video().show_reward_ad();
    EXPECT_TRUE(paused_guard) << "the return from the video is no pause";
    EXPECT_FALSE(video().reward_ad_is_ready);
    EXPECT_FALSE(video().reward_ad_is_watched) << "nothing before the end";

    sdk().finish(true);
    EXPECT_TRUE(video().reward_ad_is_watched);
    EXPECT_FALSE(paused_guard);
    EXPECT_EQ(sdk().loads, 2) << "the close asks for the next video";
    // Amount and type come from the fake's reward, undo and 1.0; the amount is logged without
    // decimals.
    EXPECT_EQ(count("HandleRewardBasedVideoRewarded event received for 1 undo"), 1);
    EXPECT_EQ(count("REWARDS: \n REQ: 1 || FILL: 1 || SHOW: 1"), 1);
    EXPECT_EQ(events_named("Reward_Refill_Undos_watched"), 1);
    EXPECT_EQ(events_named("Reward_video_show"), 1);
}

TEST_F(RewardedVideo, ClosedEarlyOrFailedGivesNothingAndTheNextAskRequestsAgain) {
    video().download_reward_ad();
    sdk().answer(true);
    video().id = 1;
    video().show_reward_ad();
    sdk().finish(false);
    EXPECT_FALSE(video().reward_ad_is_watched);
    EXPECT_EQ(events_named("Reward_Try_Theme_show"), 1);
    EXPECT_EQ(events_named("Reward_Try_Theme_watched"), 0);
    // Closing early asks for the next video just as a full watch does; only the reward is
    // withheld.
    EXPECT_EQ(sdk().loads, 2);

    // Answers the load that the close asked for. The failure does not request again by itself
    // here, so the third load comes from the explicit call below.
    sdk().answer(false);
    EXPECT_FALSE(video().reward_ad_req) << "a failed load leaves it idle";
    EXPECT_FALSE(video().reward_ad_is_ready);
    video().download_reward_ad();
    EXPECT_EQ(sdk().loads, 3);
}

TEST_F(RewardedVideo, OfflineNothingIsRequestedAndAShowIsNotReady) {
    online->up = false;
    video().download_reward_ad();
    EXPECT_EQ(sdk().loads, 0);
    // Set beforehand to show that a refused show lowers the guard, so that the game is not left
    // with it raised.
    paused_guard = true;
    video().show_reward_ad();
    EXPECT_EQ(count("Reward based video ad is not ready yet"), 1);
    EXPECT_FALSE(paused_guard);
    EXPECT_EQ(sdk().shows, 0);
    EXPECT_FALSE(video().reward_ad_is_watched);
}

TEST_F(RewardedVideo, TheBannerIsOneAtMostAndOnlyWhenTheTableAllowsIt) {
    controller->download_baner_and_show();
    // The first banner still exists, so this creates none and loads nothing.
    controller->download_baner_and_show();
    EXPECT_EQ(network->banners_live, 1);
    EXPECT_EQ(network->banner_loads, 1);
    controller->remove_baner();
    EXPECT_EQ(network->banners_live, 0);
    controller->download_baner_and_show();
    EXPECT_EQ(network->banner_loads, 2) << "a removed banner is requested anew";
    // Taken away before the flag is cleared, so that the zero below proves a refusal and not a
    // removal.
    controller->remove_baner();

    controller->AdDefinitions.isBannerActive = false;
    controller->download_baner_and_show();
    EXPECT_EQ(network->banners_live, 0);
    // Four calls but two log lines: the repeated one and the disallowed one stop before the
    // request is logged.
    EXPECT_EQ(count("REQUEST BANNER"), 2);
}

} // namespace
