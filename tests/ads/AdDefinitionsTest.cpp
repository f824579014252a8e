/*
 * Checks the table of ad placements: its built-in contents, remote JSON laid over it, a round trip
 * through its own JSON, and the refusal of malformed input. The built-in table is the baseline, so
 * the overlay test compares untouched entries with it and not with copied values.
 */
#include "ads/AdDefinitions.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using ads::AdDefinitions;

TEST(AdDefinitions, BuiltInTableHasEveryPlacementInOrder) {
    const AdDefinitions d = AdDefinitions::built_in();
    EXPECT_EQ(d.GlobalTimerTime, 120.0F);
    EXPECT_TRUE(d.isBannerActive);
    const char* names[] = {"Adventure", "LocalMultiplayer", "Multiplayer",
                           "QuickGame", "PlayAgain",        "Back",
                           "Splash",    "FromBackground"};
    ASSERT_EQ(d.InterstitialDefinitions.size(), 8U);
    for (std::size_t i = 0; i < 8; ++i) {
        // Entries are compared by position, so moving a placement fails the test as much as
        // renaming one.
        const auto& [name, data] = d.InterstitialDefinitions[i];
        EXPECT_EQ(name, names[i]);
        EXPECT_TRUE(data.isActve) << name;
        // Three of the eight placements follow the global timer. The names are compared whole, so
        // "LocalMultiplayer" is expected to be untimed although it contains "Multiplayer".
        const bool timed = name == "Multiplayer" || name == "QuickGame" || name == "PlayAgain";
        EXPECT_EQ(data.useGlobalRemoteTimer, timed) << name;
        EXPECT_EQ(data.isOneTime, name == "Splash") << name;
        EXPECT_FALSE(data.id.empty()) << name;
    }
}

TEST(AdDefinitions, RemoteTableOverlaysTheBuiltInOne) {
    auto d = AdDefinitions::from_remote(
        R"({"GlobalTimerTime": 45, "InterstitialDefinitions": {
              "Back": {"isActve": false},
              "Shop": {"id": "unit/shop", "isOneTime": true}}})");
    // This has to stop the test on failure, because the lines below read the parsed table.
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(d->GlobalTimerTime, 45.0F);
    EXPECT_TRUE(d->isBannerActive);
    // "Back" changes an existing entry and "Shop" adds one, so 8 built-in placements become 9.
    ASSERT_EQ(d->InterstitialDefinitions.size(), 9U);
    const auto* back = d->find("Back");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isActve);
    // The remote entry for "Back" gives only isActve, so its id must still be the built-in one.
    EXPECT_EQ(back->id, AdDefinitions::built_in().find("Back")->id);
    EXPECT_EQ(*d->find("PlayAgain"), *AdDefinitions::built_in().find("PlayAgain"));
    const auto* shop = d->find("Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->id, "unit/shop");
    EXPECT_TRUE(shop->isOneTime);
    // "Shop" has no built-in entry and leaves isActve out, which must default to on.
    EXPECT_TRUE(shop->isActve);
}

TEST(AdDefinitions, TableSurvivesItsOwnJson) {
    AdDefinitions d = AdDefinitions::built_in();
    // Both changes differ from the built-in table. If to_json() dropped either, the overlay would
    // bring the built-in value back and the checks below would fail.
    d.isBannerActive = false;
    d.set("Back", {"unit/back", true, true, false});
    auto back = AdDefinitions::from_remote(d.to_json());
    ASSERT_TRUE(back) << back.error();
    EXPECT_FALSE(back->isBannerActive);
    EXPECT_EQ(*back->find("Back"), (ads::AdData{"unit/back", true, true, false}));
}

TEST(AdDefinitions, MalformedRemoteTableIsAnError) {
    // The cases go from text that is not JSON, through a wrong top-level type and a negative time,
    // to wrong types at each depth. One bad field must refuse the whole table, not just its entry.
    for (const char* text :
         {"", "not json", "[1, 2]", R"({"GlobalTimerTime": "soon"})", R"({"GlobalTimerTime": -5})",
          R"({"isBannerActive": 1})", R"({"InterstitialDefinitions": []})",
          R"({"InterstitialDefinitions": {"Back": 5}})",
          R"({"InterstitialDefinitions": {"Back": {"isActve": "no"}}})"}) {
        EXPECT_FALSE(AdDefinitions::from_remote(text)) << text;
    }
}

} // namespace
