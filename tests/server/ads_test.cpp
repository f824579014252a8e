// The house advertising network through the server's HTTP interface: serving the inventory in
// turn, the order its events must follow, the per-device records and the refusals.

#include "server/ads/AdService.h"
#include "server/ads/HouseAd.h"
#include "server/store/Schema.h"
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using testing_support::post;
using testing_support::TestServer;

// A device id is 32 characters long; the same length in capitals is refused further down.
const std::string device_a(32, 'a');
const std::string device_b(32, 'b');

// Puts an advertisement straight into the server's database, without going through HTTP, and
// returns its id. The JSON must be valid, as the parsed result is used even after the expectation
// has failed.
std::int64_t add_ad(TestServer& srv, const Json& json) {
    auto ad = server::HouseAd::from_json(json);
    EXPECT_TRUE(ad) << (ad ? "" : ad.error());
    // Held in a local so that the reference taken from it stays valid until the advertisement is
    // stored.
    auto opened = srv.open_db();
    auto& db = *opened;
    return server::AdService::add(db, *ad, 0);
}

Json ask(TestServer& srv, const std::string& device, const std::string& format,
         const std::string& unit = "quorvel/test") {
    auto reply = post(srv.port(), "/v1/ads/request",
                      {{"device", device}, {"format", format}, {"ad_unit", unit}});
    // Having nothing to show is also a 200; the "fill" field tells the two cases apart.
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body;
}

// Returns the bare status without checking it, because a refusal is often the expected result.
int report(TestServer& srv, const std::string& device, const Json& serve, const char* event) {
    return post(srv.port(), "/v1/ads/event",
                {{"device", device}, {"serve_id", serve.value("serve_id", "")}, {"event", event}})
        .status;
}

// "kind format ad_id" for each record of the device, oldest first.
std::vector<std::string> records_of(TestServer& srv, const std::string& device) {
    auto reply = post(srv.port(), "/v1/ads/records", {{"device", device}});
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    std::vector<std::string> out;
    for (const auto& r : reply.body["records"]) {
        // A record that belongs to no advertisement has a null id, written as "-". A request that
        // was filled therefore gives two entries, such as "request banner -" and "fill banner 1".
        out.push_back(r["kind"].get<std::string>() + " " + r["format"].get<std::string>() + " " +
                      (r["ad_id"].is_null() ? "-" : std::to_string(r["ad_id"].get<int>())));
    }
    return out;
}

TEST(HouseAds, ServesTheInventoryInTurnAndRecordsEachStepPerDevice) {
    TestServer srv;
    // With an empty inventory the request is still answered, and it leaves two records: the
    // request and the no_fill.
    EXPECT_EQ(ask(srv, device_a, "interstitial")["fill"], false);

    const auto first = add_ad(srv, {{"format", "interstitial"}, {"title", "Nine boards"}});
    const auto second = add_ad(srv, {{"format", "interstitial"}, {"title", "Eleven by eleven"}});
    const auto video = add_ad(srv, {{"format", "rewarded"}, {"title", "Watch"}, {"seconds", 4}});
    // Two interstitials are in stock, so the third request comes round to the first again. The
    // rewarded video does not take part in this turn.
    auto one = ask(srv, device_a, "interstitial");
    auto two = ask(srv, device_a, "interstitial");
    auto three = ask(srv, device_a, "interstitial");
    EXPECT_EQ(one["ad"]["id"], first);
    EXPECT_EQ(two["ad"]["id"], second);
    EXPECT_EQ(three["ad"]["id"], first);
    // Device A's next interstitial would be the second one, so getting the first shows that the
    // turn is kept for each device.
    EXPECT_EQ(ask(srv, device_b, "interstitial")["ad"]["id"], first) << "each device in turn";
    auto watched = ask(srv, device_a, "rewarded");
    EXPECT_EQ(watched["ad"]["seconds"], 4.0);
    // The amount was not given when the advertisement was added, so it defaults to 1.
    EXPECT_EQ(watched["ad"]["reward_amount"], 1);

    // Events name the serve they belong to, not the advertisement. Here "one" and "three" carry
    // the same advertisement but are separate serves.
    EXPECT_EQ(report(srv, device_a, one, "impression"), 200);
    EXPECT_EQ(report(srv, device_a, one, "click"), 200);
    EXPECT_EQ(report(srv, device_a, watched, "impression"), 200);
    EXPECT_EQ(report(srv, device_a, watched, "reward"), 200);

    const std::string i = std::to_string(first), v = std::to_string(video);
    // Five requests with two records each and four events make 14 entries. Device B's request is
    // not among them.
    EXPECT_EQ(records_of(srv, device_a),
              (std::vector<std::string>{
                  "request interstitial -", "no_fill interstitial -", "request interstitial -",
                  "fill interstitial " + i, "request interstitial -",
                  "fill interstitial " + std::to_string(second), "request interstitial -",
                  "fill interstitial " + i, "request rewarded -", "fill rewarded " + v,
                  "impression interstitial " + i, "click interstitial " + i,
                  "impression rewarded " + v, "reward rewarded " + v}));
    EXPECT_EQ(records_of(srv, device_b).size(), 2U);
}

TEST(HouseAds, EventsMustFollowTheirServeInOrder) {
    TestServer srv;
    add_ad(srv, {{"format", "interstitial"}, {"title", "Play"}});
    add_ad(srv, {{"format", "rewarded"}, {"title", "Watch"}});
    auto ad = ask(srv, device_a, "interstitial");
    auto video = ask(srv, device_a, "rewarded");
    // Two filled requests, so four records at this point.
    const auto before = records_of(srv, device_a);

    struct Case {
        const char* what;
        std::string device;
        Json serve;
        const char* event;
    };
    // These are well formed but do not fit what was served, so the answer is 409 and not 400. The
    // first two serves are used again below, which shows that a refused event does not spoil the
    // serve for its proper order.
    const Case refused[] = {
        {"a click before the impression", device_a, ad, "click"},
        {"a reward before the video played", device_a, video, "reward"},
        {"another device's advertisement", device_b, ad, "impression"},
        {"an advertisement never served", device_a, {{"serve_id", "made-up"}}, "impression"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(report(srv, c.device, c.serve, c.event), 409) << c.what;
    }
    // From here each serve goes through its steps once: an impression for the interstitial, then
    // an impression and a reward for the video. Repeating a step is refused.
    EXPECT_EQ(report(srv, device_a, ad, "impression"), 200);
    EXPECT_EQ(report(srv, device_a, ad, "impression"), 409) << "shown twice";
    EXPECT_EQ(report(srv, device_a, ad, "reward"), 409) << "an interstitial rewards nothing";
    EXPECT_EQ(report(srv, device_a, video, "impression"), 200);
    EXPECT_EQ(report(srv, device_a, video, "reward"), 200);
    EXPECT_EQ(report(srv, device_a, video, "reward"), 409) << "rewarded twice";
    // Only the three accepted events were added, 4 + 3 = 7; the refused ones left no trace.
    EXPECT_EQ(records_of(srv, device_a).size(), before.size() + 3);
}

TEST(HouseAds, MalformedRequestsAreRefusedAndRecordNothing) {
    // The limit is set to 40 requests in 60 * 1000 milliseconds, enough for the checks below but
    // small enough to use up within the test.
    TestServer srv([](auto& options) { options.limits.ads_per_address = {40, 60 * 1000}; });
    // In order: an id that is too short, one in capitals, an unknown format, a unit with a space,
    // one that is too long, a missing unit, and an id that is not a string.
    const Json cases[] = {
        {{"device", "short"}, {"format", "banner"}, {"ad_unit", "u"}},
        {{"device", std::string(32, 'A')}, {"format", "banner"}, {"ad_unit", "u"}},
        {{"device", device_a}, {"format", "popup"}, {"ad_unit", "u"}},
        {{"device", device_a}, {"format", "banner"}, {"ad_unit", "a b"}},
        {{"device", device_a}, {"format", "banner"}, {"ad_unit", std::string(200, 'u')}},
        {{"device", device_a}, {"format", "banner"}},
        {{"device", 7}, {"format", "banner"}, {"ad_unit", "u"}},
    };
    for (const auto& body : cases) {
        EXPECT_EQ(post(srv.port(), "/v1/ads/request", body).status, 400) << body.dump();
    }
    // An unknown event name is malformed, so it gets 400 even though the serve does not exist
    // either; a known event for an unknown serve gets 409.
    EXPECT_EQ(post(srv.port(), "/v1/ads/event",
                   {{"device", device_a}, {"serve_id", "x"}, {"event", "install"}})
                  .status,
              400);
    EXPECT_TRUE(records_of(srv, device_a).empty());

    // Every address is paced: the budget is spent by now.
    for (int i = 0; i < 40; ++i) {
        // Nine requests were sent before this loop, and its forty would fill the limit even
        // without them. Their own statuses do not matter, so they are not checked.
        post(srv.port(), "/v1/ads/records", {{"device", device_b}});
    }
    // The limit goes by address, so it does not help that device B has asked for little else.
    EXPECT_EQ(post(srv.port(), "/v1/ads/records", {{"device", device_b}}).status, 429);
}

TEST(HouseAds, AnAdvertisementIsCheckedBeforeItIsKept) {
    // Each entry breaks one rule: it must be an object, have a known format and a title of one
    // line and no more than 60 characters, and contain no unknown field. The address must be a web
    // address, the length and the reward must be in range, and "active" must be a boolean.
    const Json unfit[] = {
        Json::array(),
        {{"title", "no format"}},
        {{"format", "video"}, {"title", "x"}},
        {{"format", "banner"}},
        {{"format", "banner"}, {"title", std::string(61, 't')}},
        {{"format", "banner"}, {"title", "line\nbreak"}},
        {{"format", "banner"}, {"title", "x"}, {"colour", "red"}},
        {{"format", "banner"}, {"title", "x"}, {"url", "javascript:alert(1)"}},
        {{"format", "rewarded"}, {"title", "x"}, {"seconds", 300}},
        {{"format", "rewarded"}, {"title", "x"}, {"reward_amount", 0}},
        {{"format", "banner"}, {"title", "x"}, {"active", "yes"}},
    };
    for (const auto& json : unfit) {
        EXPECT_FALSE(server::HouseAd::from_json(json)) << json.dump();
    }
    // Unlike the unknown "colour" above, these are known fields that do not apply to a banner.
    // They are accepted and dropped: the nine seconds become a duration of 0.
    auto banner = server::HouseAd::from_json(
        {{"format", "banner"}, {"title", "x"}, {"seconds", 9}, {"reward_type", "coins"}});
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->duration_ms, 0) << "only a video has a length";
    EXPECT_FALSE(banner->to_json().contains("reward_type"));
}

TEST(HouseAds, DisabledAdvertisementsAreNotServed) {
    TestServer srv;
    const auto id = add_ad(srv, {{"format", "banner"}, {"title", "x"}});
    auto opened = srv.open_db();
    auto& db = *opened;
    ASSERT_TRUE(server::AdService::set_active(db, id, false));
    // Only one advertisement exists, so id + 100 matches none, and the call reports this by
    // returning false.
    EXPECT_FALSE(server::AdService::set_active(db, id + 100, false));
    // The change was made directly in the database while the server was running, and the next
    // request already follows it. The only banner is off, so there is nothing to serve.
    EXPECT_EQ(ask(srv, device_a, "banner")["fill"], false);
    // Switching it back on is enough to have it served again; it does not have to be added a
    // second time.
    ASSERT_TRUE(server::AdService::set_active(db, id, true));
    EXPECT_EQ(ask(srv, device_a, "banner")["fill"], true);
}

} // namespace
