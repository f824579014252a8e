// The game's client of the house advertising network against the real server: what loads,
// what the screen is given, what the server records, and that a video rewards only at its end.

#include "platform/net/NetAdNetwork.h"
#include "server/ads/AdService.h"
#include "tests/net/ClientFixture.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// A screen that keeps what it was asked to show, so the test can play the player's part.
struct RecordingScreen : services::AdScreen {
    // Set on each show and not cleared on close, so it tells that a full-screen advertisement was
    // shown, not that one is up now.
    std::optional<services::AdCreative> full;
    FullScreenEvents events;
    std::optional<services::AdCreative> banner;
    std::function<void()> banner_clicked;

    void show_full_screen(const services::AdCreative& ad, FullScreenEvents e) override {
        full = ad;
        events = std::move(e);
    }
    void show_banner(const services::AdCreative& ad, std::function<void()> clicked) override {
        banner = ad;
        banner_clicked = std::move(clicked);
    }
    // An empty `banner` means that no banner is on the screen; the banner test relies on this
    // after destroying its advertisement.
    void hide_banner() override { banner.reset(); }
};

class AdClient : public testing_support::ClientFixture {
protected:
    AdClient() { network.set_screen(screen); }

    // Writes straight into the server's database, so a test can change the inventory between two
    // loads. The parsed advertisement is used without a check, so the JSON must be one that
    // `from_json` accepts.
    void add(const Json& json) {
        auto opened = server.open_db();
        auto& db = *opened;
        server::AdService::add(db, *server::HouseAd::from_json(json), 0);
    }
    // "kind format" of each record the server holds for this device.
    std::vector<std::string> records() {
        // The reports are sent without waiting for them; the records are read once they are in.
        EXPECT_TRUE(pump_until([&] { return !network.link().reporting(); }));
        auto answer = await<engine::Result<Json>>([&](auto done) { network.link().records(done); });
        std::vector<std::string> out;
        for (const auto& r : (*answer)["records"]) {
            // Joining both fields into one string lets a test compare a whole history with a
            // single list, or count one kind with `std::count`.
            out.push_back(r["kind"].get<std::string>() + " " + r["format"].get<std::string>());
        }
        return out;
    }

    // The order of these members matters: `network` is built from `client`, and `client` from the
    // base fixture's server, queue and folder. The constructor's body then hands over `screen`,
    // when all three exist.
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    net::ClientContext client = context();
    net::NetAdNetwork network{client};
};

TEST_F(AdClient, AnInterstitialLoadsShowsAndReportsTheClickAndTheClose) {
    auto ad = network.create_interstitial("unit/menu");
    std::vector<std::string> seen;
    // All handlers write to one list, so the comparison at the end checks the order and the number
    // of callbacks, not just that each one ran.
    ad->handlers.loaded = [&] { seen.push_back("loaded"); };
    ad->handlers.failed_to_load = [&](const std::string& m) { seen.push_back("failed " + m); };
    ad->handlers.opened = [&] { seen.push_back("opened"); };
    ad->handlers.left_application = [&] { seen.push_back("left"); };
    ad->handlers.closed = [&] { seen.push_back("closed"); };

    // Nothing has been added yet, so this load must fail. The wait ends at the first callback of
    // either kind, so a wrong `loaded` shows up at once in the check below.
    ad->load({});
    ASSERT_TRUE(pump_until([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back(), "failed No fill") << "an empty inventory fills nothing";
    add({{"format", "interstitial"}, {"title", "Nine boards"}, {"url", "https://x.example"}});
    ad->load({});
    // `seen` already holds the failure from the first load, so this wait has to watch
    // `is_loaded()` instead.
    ASSERT_TRUE(pump_until([&] { return ad->is_loaded(); }));

    ad->show();
    ASSERT_TRUE(screen->full);
    EXPECT_EQ(screen->full->title, "Nine boards");
    EXPECT_FALSE(ad->is_loaded()) << "an advertisement shows once";
    screen->events.clicked();
    screen->events.closed(false);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"failed No fill", "loaded", "opened", "left", "closed"}));
    // The two loads give four records, a request with `no_fill` and a request with `fill`. The
    // show adds the impression and the click adds its own; closing adds none.
    EXPECT_EQ(records(),
              (std::vector<std::string>{"request interstitial", "no_fill interstitial",
                                        "request interstitial", "fill interstitial",
                                        "impression interstitial", "click interstitial"}));
}

TEST_F(AdClient, AVideoRewardsOnlyWhenItPlayedToItsEnd) {
    add({{"format", "rewarded"}, {"title", "Watch"}, {"seconds", 3}, {"reward_type", "undo"}});
    auto& video = network.rewarded_video();
    std::vector<std::string> seen;
    video.handlers.loaded = [&] { seen.push_back("loaded"); };
    video.handlers.opened = [&] { seen.push_back("opened"); };
    video.handlers.rewarded = [&](const services::AdReward& r) {
        // The cast drops the decimals that `to_string` would print for a floating-point amount.
        // The advertisement gives a reward type but no amount, and the expected `undo 1` fixes
        // what the game gets in that case.
        seen.push_back("rewarded " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    };
    video.handlers.closed = [&] { seen.push_back("closed"); };

    // The first pass closes the video early and the second lets it finish. Both use the same
    // `video` object, which is loaded again before each show.
    for (bool played_to_end : {false, true}) {
        video.load({}, "unit/video");
        ASSERT_TRUE(pump_until([&] { return video.is_loaded(); }));
        video.show();
        ASSERT_TRUE(screen->full);
        EXPECT_EQ(screen->full->seconds, 3.0);
        screen->events.closed(played_to_end);
    }
    // The reward is expected before `closed`, so a game may treat `closed` as the last word on a
    // showing.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opened", "closed", "loaded", "opened",
                                              "rewarded undo 1", "closed"}));
    auto kinds = records();
    // Both showings count as impressions, but only the finished one leaves a reward record: 2 and
    // 1.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "impression rewarded"), 2);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "reward rewarded"), 1);
}

TEST_F(AdClient, ABannerIsOnTheScreenFromItsLoadUntilItGoes) {
    add({{"format", "banner"}, {"title", "Neon"}});
    auto banner = network.create_banner("unit/banner");
    bool loaded = false;
    banner->handlers.loaded = [&] { loaded = true; };
    banner->load({});
    // No show call follows: for a banner the load alone puts it on the screen, while an
    // interstitial waits for `show()`.
    ASSERT_TRUE(pump_until([&] { return loaded; }));
    ASSERT_TRUE(screen->banner);
    EXPECT_EQ(screen->banner->title, "Neon");
    // Destroying the object is what takes the banner down; the test makes no separate call to hide
    // it.
    banner.reset();
    EXPECT_FALSE(screen->banner);
}

TEST_F(AdClient, WithoutTheServerNothingLoadsAndAnAnswerForAGoneAdIsDropped) {
    add({{"format", "interstitial"}, {"title", "x"}});
    auto gone = network.create_interstitial("unit/a");
    gone->handlers.loaded = [] { FAIL() << "a destroyed advertisement got its answer"; };
    gone->load({});
    // The queue has not been pumped since the load, so no answer can have been delivered yet. The
    // wait for `unit/b` below pumps the same queue, and a late answer for this advertisement would
    // surface there and fail the test.
    gone.reset();

    server.stop();
    auto ad = network.create_interstitial("unit/b");
    std::optional<std::string> failure;
    ad->handlers.failed_to_load = [&](const std::string& m) { failure = m; };
    ad->load({});
    ASSERT_TRUE(pump_until([&] { return failure.has_value(); }));
    EXPECT_FALSE(failure->empty());
    EXPECT_FALSE(ad->is_loaded());
    // Showing an advertisement that did not load must leave the screen alone. No other one was
    // shown in this test, so `full` has to be empty.
    ad->show();
    EXPECT_FALSE(screen->full);
}

} // namespace
