/*
 * Drives the ad controller through a whole run without a real network: a test raises the remote
 * notification, answers the pending loads, moves engine time forward, and then reads how often a
 * unit was shown and which lines were logged. A placement shows only if it is in the table, active
 * and already loaded, and a timed one must also find the shared cooldown run out. The fake network
 * answers nothing by itself, so a test that forgets fill_all sees no show.
 */
#include "tests/ads/AdsFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::testing::AdsFixture;

class Interstitials : public AdsFixture {
protected:
    // The remote values arrive online: every placement is prepared and its first ad loaded.
    void prepare() {
        // The raise must come first: it makes the controller ask for its ads, and fill_all answers
        // only loads that are already pending.
        remote_enabled.raise();
        network->fill_all();
    }
};

TEST_F(Interstitials, TimedPlacementsShareOneCooldownAndUntimedOnesIgnoreIt) {
    prepare();
    controller->ShowInterstital("QuickGame"); // second 0
    EXPECT_EQ(shows("QuickGame"), 1);
    EXPECT_TRUE(paused_guard);
    network->fill_all();

    // At second 10 the cooldown begun by QuickGame still holds PlayAgain back, while Back, being
    // untimed, shows.
    wait(10.0);
    controller->ShowInterstital("PlayAgain");
    EXPECT_EQ(shows("PlayAgain"), 0);
    controller->ShowInterstital("Back");
    EXPECT_EQ(shows("Back"), 1);

    wait(109.0); // second 119
    controller->ShowInterstital("PlayAgain");
    EXPECT_EQ(shows("PlayAgain"), 0);
    // Now at second 121. Refused at 119 and ready here, the cooldown is pinned to end between the
    // two.
    wait(2.0);
    EXPECT_EQ(count("Timer interstital ready"), 1);
    controller->ShowInterstital("PlayAgain");
    EXPECT_EQ(shows("PlayAgain"), 1);
    // One start for QuickGame and one for PlayAgain; the untimed Back in between adds none.
    EXPECT_EQ(count("StartTimerInterstitial"), 2);
}

TEST_F(Interstitials, OneTimePlacementIsLoadedAgainOnlyOnRequest) {
    prepare();
    controller->ShowInterstital("Splash");
    EXPECT_EQ(shows("Splash"), 1);
    network->fill_all();
    controller->ShowInterstital("Splash"); // nothing loaded: this only asks for one
    EXPECT_EQ(shows("Splash"), 1);
    network->fill_all();
    controller->ShowInterstital("Splash");
    EXPECT_EQ(shows("Splash"), 2);
}

TEST_F(Interstitials, InactivePlacementFromTheRemoteTableNeverShows) {
    remote->values["currentInterstitialAdDefinitions"] =
        R"({"InterstitialDefinitions": {"Back": {"isActve": false}}})";
    prepare();
    EXPECT_EQ(count("Current Ad Definitions: " + ads::AdDefinitions::built_in().to_json()), 1);
    EXPECT_EQ(network->initialized, 1);
    EXPECT_EQ(count("Interstital Ad FromBackground init successfull"), 1);
    controller->ShowInterstital("Back");
    controller->ShowInterstital("Adventure");
    EXPECT_EQ(shows("Back"), 0);
    EXPECT_EQ(shows("Adventure"), 1);
    // The remote table names only Back, yet eight placements remain and Adventure still shows:
    // remote entries are laid over the built-in ones.
    EXPECT_EQ(controller->AdDefinitions.InterstitialDefinitions.size(), 8U);
}

TEST_F(Interstitials, MalformedRemoteTableIsLoggedAndTheBuiltInOneServes) {
    remote->values["currentInterstitialAdDefinitions"] = "{\"GlobalTimerTime\": ";
    prepare();
    const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.starts_with("Remote Ad Definitions rejected");
    });
    EXPECT_TRUE(logged);
    controller->ShowInterstital("PlayAgain");
    EXPECT_EQ(shows("PlayAgain"), 1);
}

TEST_F(Interstitials, NothingShowsWhereNothingWasPrepared) {
    // Offline when the remote values arrive: nothing is prepared in this run.
    online->up = false;
    remote_enabled.raise();
    EXPECT_EQ(network->initialized, 0);
    controller->ShowInterstital("PlayAgain");
    // count compares whole lines, so both spellings are added up and either form of the message,
    // logged once, passes.
    EXPECT_EQ(count("warning: Show Interstitial failed: no interstitial prepared for PlayAgain") +
                  count("Show Interstitial failed: no interstitial prepared for PlayAgain"),
              1);
    // A name outside the table is logged and ignored too.
    online->up = true;
    prepare();
    controller->ShowInterstital("Shop");
    EXPECT_EQ(count("Show Interstitial failed: no placement named Shop"), 1);
    EXPECT_FALSE(paused_guard);
}

TEST_F(Interstitials, AnUnansweredLoadShowsNothingYet) {
    remote_enabled.raise(); // loads asked for, not yet answered
    controller->ShowInterstital("QuickGame");
    EXPECT_EQ(shows("QuickGame"), 0);
    // A show that found nothing loaded must not use up the cooldown, or the second attempt below
    // would be refused.
    EXPECT_TRUE(controller->timerInterstitalReady);
    network->fill_all();
    controller->ShowInterstital("QuickGame");
    EXPECT_EQ(shows("QuickGame"), 1);
}

} // namespace
