/*
 * Follows a single placement component through request, fill, show and close, and through its
 * delayed next request. The fixture builds the object and steps one frame; the tests then call the
 * component directly and play the network's part through the fake ad. Time passes only in wait, so
 * the delays before a new request are bracketed by waiting just short of them and then just past
 * them.
 */
#include "ads/reklama_interstitial.h"

#include "platform/engine/GameObject.h"
#include "tests/ads/AdsFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using ads::reklama_interstitial;

class PlacementObject : public ads::testing::AdsFixture {
protected:
    PlacementObject() {
        auto* o = engine::GameObject::create("menu_interstitial");
        ad = &o->add_component<reklama_interstitial>();
        ad->interstitial_name = "Menu";
        ad->placement_id = "unit/menu";
        // One frame, stepped only after both names are set, so what the component does in it
        // already sees them.
        wait(1.0 / 60.0);
    }
    ads::testing::FakeAdNetwork::Ad* sdk() { return network->ad_of("unit/menu"); }

    reklama_interstitial* ad = nullptr;
};

TEST_F(PlacementObject, RequestFillShowCloseAndTheNextRequestLater) {
    ad->download_interstitial_ad();
    ad->download_interstitial_ad(); // pending: no second request
    EXPECT_EQ(network->loads["unit/menu"], 1);
    EXPECT_EQ(network->last_request.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(network->last_request.extras.at("color_bg"), "9B30FF");
    EXPECT_EQ(network->last_request.test_devices.size(), 2U);

    ad->show_interstitial_ad(); // not loaded yet
    // Log lines carry the object's name, menu_interstitial, while the event names below are built
    // from interstitial_name, Menu.
    EXPECT_EQ(count("menu_interstitial is not ready yet"), 1);

    network->fill_all();
    EXPECT_TRUE(ad->ads_is_ready);
    ad->show_interstitial_ad();
    EXPECT_TRUE(paused_guard);
    EXPECT_EQ(network->shows["unit/menu"], 1);
    EXPECT_EQ(count("menu_interstitial: \n REQ: 1 || FILL: 1 || SHOW: 1"), 1);

    // The fake never closes an ad by itself, so the test runs the handler in its place.
    sdk()->handlers.closed();
    EXPECT_FALSE(paused_guard);
    wait(29.0);
    EXPECT_EQ(network->loads["unit/menu"], 1);
    // No request at 29 seconds after the close and one at 30.5, so the delay lies between.
    wait(1.5);
    EXPECT_EQ(network->loads["unit/menu"], 2);
    EXPECT_EQ(ad->REQ_interstitial_VALUE, 2);
    EXPECT_EQ(events->names,
              (std::vector<std::string>{"Interstitial_Menu_request", "Interstitial_Menu_fill",
                                        "Interstitial_Menu_show", "Interstitial_Menu_request"}));
}

TEST_F(PlacementObject, FailedLoadIsRetriedWhileOnlineOnly) {
    ad->download_interstitial_ad();
    network->fill_all(false);
    EXPECT_FALSE(ad->ads_request);
    EXPECT_EQ(count("ADS  menu_interstitial  FAILED_TO_LOAD"), 1);
    wait(2.1);
    EXPECT_EQ(network->loads["unit/menu"], 2);

    online->up = false;
    // Fails the second load while offline; 5 seconds, more than twice the wait that brought the
    // first retry, bring no third.
    network->fill_all(false);
    wait(5.0);
    EXPECT_EQ(network->loads["unit/menu"], 2);
}

TEST_F(PlacementObject, GuardedPauseKeepsTheAdBackAndOneTimeIsNotRequestedAgain) {
    ad->only_1_time = true;
    ad->download_interstitial_ad();
    network->fill_all();
    paused_guard = true; // another advertisement is up
    ad->show_interstitial_ad();
    EXPECT_EQ(network->shows["unit/menu"], 0);
    // The refused show clears the guard, which is why the same call succeeds next time. The ad was
    // not spent.
    EXPECT_FALSE(paused_guard);
    ad->show_interstitial_ad();
    EXPECT_EQ(network->shows["unit/menu"], 1);
    sdk()->handlers.closed();
    // Far beyond the 30.5 seconds after which a repeatable placement has asked again.
    wait(60.0);
    EXPECT_EQ(network->loads["unit/menu"], 1);
}

} // namespace
