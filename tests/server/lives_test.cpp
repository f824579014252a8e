// Online lives as the server keeps them: the refill rule, a record read with the lives it
// gives now, the client's writes of lives refused, and a video's life against the reward the
// house ad network recorded.

#include "platform/protocol/LivesRefill.h"
#include "server/ads/AdService.h"
#include "server/ads/HouseAd.h"
#include "server/matches/LivesService.h"
#include "server/matches/MatchLedger.h"
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using protocol::LivesRefill;
using testing_support::post;
using testing_support::TestServer;

// One full countdown in milliseconds. Times below are written relative to it, so they follow the
// rule if its length changes; the table still needs it to be longer than the 5000 ms its clock
// steps back.
constexpr std::int64_t T = LivesRefill::TimerPerLifeMs;

// Both functions take the stored count, the stored time and the current time as arguments, so the
// rule is tried here without a server. In each row the wait is above zero exactly when the lives
// are zero, and the two answers must keep agreeing.
TEST(LivesRefill, FiveComeBackAFullCountdownAfterTheLastLossByTheServersClock) {
    constexpr std::int64_t lost = 1'800'000'000'000;
    struct Case {
        const char* what;
        std::int32_t stored;
        std::optional<std::int64_t> lost_at;
        std::int64_t now;
        std::int32_t lives;
        std::int64_t refill_in;
    };
    // The wait is what is left of the countdown: at lost + T - 1000 it is 1000, and at lost + T
    // the count jumps to 5. With the clock 5000 ms before the loss, plain subtraction would give T
    // + 5000, so the wait is held at T. Once the loss lies more than T ahead, the stored time is
    // disregarded and the account has five.
    const Case cases[] = {
        {"no lives, just lost", 0, lost, lost, 0, T},
        {"no lives, a second before the refill", 0, lost, lost + T - 1000, 0, 1000},
        {"no lives, at the refill", 0, lost, lost + T, 5, 0},
        {"no lives, a second after", 0, lost, lost + T + 1000, 5, 0},
        {"no lives, two countdowns later: still five, not ten", 0, lost, lost + 2 * T + 1, 5, 0},
        {"below zero counts as none", -3, lost, lost + 1, 0, T - 1},
        {"below zero refills too", -3, lost, lost + T, 5, 0},
        {"one life: no countdown", 1, lost, lost + 10 * T, 1, 0},
        {"four lives stay four", 4, lost, lost, 4, 0},
        {"five", 5, lost, lost, 5, 0},
        {"more than five (a record forged before) counts as five", 9999, lost, lost, 5, 0},
        {"no time of loss kept: waited long enough", 0, std::nullopt, lost, 5, 0},
        {"clock far in the future", 0, lost, lost + 1000 * T, 5, 0},
        {"clock stepped back a little: at most a full countdown", 0, lost, lost - 5000, 0, T},
        {"a loss far ahead of the clock is no time this server wrote", 0, lost, lost - T - 1, 5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LivesRefill::lives_at(c.stored, c.lost_at, c.now), c.lives) << c.what;
        EXPECT_EQ(LivesRefill::refill_in_ms(c.stored, c.lost_at, c.now), c.refill_in) << c.what;
    }
}

// Each test gets its own server and account, because gtest builds a new fixture for each. What a
// client does goes through HTTP requests; match results and ads are put straight into the server's
// database.
class ServerLivesTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with an empty user id
    // in its paths.
    void SetUp() override {
        auto made = post(srv_.port(), "/v1/auth/anonymous", Json::object()).body;
        uid_ = made.value("user_id", std::string{});
        token_ = made.value("token", std::string{});
        ASSERT_FALSE(uid_.empty());
    }
    std::string path() const { return "users/" + uid_; }
    // Comparing server_time with the test's clock is exact because time moves here only through
    // advance_clock.
    Json read() {
        auto reply = post(srv_.port(), "/v1/db/get", {{"path", path()}}, token_);
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        EXPECT_EQ(reply.body["server_time"], srv_.now_ms());
        return reply.body["value"];
    }
    testing_support::Reply write(const Json& value) {
        return post(srv_.port(), "/v1/db/set", {{"path", path()}, {"value", value}}, token_);
    }
    // Loses a match on the server, as the relay reports it.
    void lose(const std::string& match) {
        // The ledger is handed the test server's clock, so the time stored with a loss moves with
        // advance_clock. Callers give each loss a different match id.
        auto db = srv_.open_db();
        server::MatchLedger ledger(*db, [this] { return srv_.now_ms(); });
        ASSERT_TRUE(ledger.record({match, 3, rooms::MatchEnd::Line, "uid-winner", uid_}));
    }
    // A rewarded video served to a device, shown and, when `rewarded`, recorded as rewarded.
    std::string watched_video(bool rewarded = true, const char* format = "rewarded") {
        // The same device id must go with the serve request and its events, as they belong to one
        // showing.
        const std::string device(32, 'd');
        auto serve = post(srv_.port(), "/v1/ads/request",
                          {{"device", device}, {"format", format}, {"ad_unit", "quorvel/test"}})
                         .body;
        const std::string id = serve.value("serve_id", std::string{});
        // EXPECT rather than ASSERT, since gtest's fatal checks can't be used in a function that
        // returns a value.
        EXPECT_FALSE(id.empty()) << serve.dump();
        auto event = [&](const char* kind) {
            return post(srv_.port(), "/v1/ads/event",
                        {{"device", device}, {"serve_id", id}, {"event", kind}})
                .status;
        };
        EXPECT_EQ(event("impression"), 200);
        // An interstitial sends no reward event, even with `rewarded` left at its default of true.
        if (rewarded && std::string(format) == "rewarded") {
            EXPECT_EQ(event("reward"), 200);
        }
        return id;
    }
    // The token is a parameter so that a test can redeem with none, or as another account.
    testing_support::Reply redeem(const std::string& serve_id, const std::string& token) {
        return post(srv_.port(), "/v1/lives/reward", {{"serve_id", serve_id}}, token);
    }
    // Needed before watched_video, so that there is an ad of each format to serve.
    void add_ads() {
        auto db = srv_.open_db();
        for (const char* format : {"rewarded", "interstitial"}) {
            auto ad = server::HouseAd::from_json({{"format", format}, {"title", "Watch"}});
            ASSERT_TRUE(ad);
            server::AdService::add(*db, *ad, 0);
        }
    }

    TestServer srv_;
    std::string uid_;
    std::string token_;
};

// The refill comes from the time the server stored with the loss, read through the same call
// the game makes, and the game's own write of its lives (or of that time) is refused.
TEST_F(ServerLivesTest, TheRefillComesFromTheServersStoredTimeAndClientsCannotWriteLives) {
    // Takes a new account from five lives to none. The clock stands still meanwhile, so the time
    // read afterwards is also that of the last loss.
    for (int i = 0; i < 5; ++i) {
        lose("m-" + std::to_string(i));
    }
    const auto lost_at = srv_.now_ms();
    Json record = read();
    EXPECT_EQ(record["Lives"], 0);
    EXPECT_EQ(record["LivesLostAt"], lost_at);
    EXPECT_EQ(read()["Loses"], 5);

    // Each forgery starts from the true record and changes one field, so the refusal can only be
    // due to that field. A loss dated lost_at - T would already be a full countdown old and give
    // five lives at once.
    Json forged = record;
    forged["Lives"] = 5;
    EXPECT_EQ(write(forged).error_code(), "permission-denied");
    forged = record;
    forged["LivesLostAt"] = lost_at - T;
    EXPECT_EQ(write(forged).error_code(), "permission-denied") << "an older loss would refill";
    EXPECT_EQ(post(srv_.port(), "/v1/db/set", {{"path", path() + "/Lives"}, {"value", 3}}, token_)
                  .error_code(),
              "permission-denied");
    EXPECT_EQ(post(srv_.port(), "/v1/db/remove", {{"path", path()}}, token_).error_code(),
              "permission-denied")
        << "a record removed would start again at five";
    Json other = record;
    other["Note"] = "mine";
    EXPECT_EQ(write(other).status, 200) << "keys the server does not keep stay the client's";
    EXPECT_EQ(read()["Lives"], 0);

    // Checks both sides of the boundary: none at T - 1, five one millisecond later. The whole
    // record and the single field are read by different paths and must agree.
    srv_.advance_clock(T - 1);
    EXPECT_EQ(read()["Lives"], 0);
    EXPECT_EQ(post(srv_.port(), "/v1/db/get", {{"path", path() + "/Lives"}}, token_).body["value"],
              0);
    srv_.advance_clock(1);
    EXPECT_EQ(read()["Lives"], 5) << "refilled by the server's clock, with nothing written";
    EXPECT_EQ(post(srv_.port(), "/v1/db/get", {{"path", path() + "/Lives"}}, token_).body["value"],
              5);
    // The next loss counts from the refilled five.
    lose("m-next");
    EXPECT_EQ(read()["Lives"], 4);
}

// What the relay asks before it seats an account in a rated match: the wait for lives, from
// the server's record and clock alone.
TEST_F(ServerLivesTest, TheRelayIsToldTheWaitOnlyOfAnAccountWithNoLives) {
    using std::chrono::milliseconds;
    EXPECT_EQ(srv_.server().lives_wait(uid_), std::nullopt) << "a new player has five";
    for (int i = 0; i < 4; ++i) {
        lose("m-" + std::to_string(i));
    }
    EXPECT_EQ(srv_.server().lives_wait(uid_), std::nullopt) << "one life left";
    lose("m-last");
    // The clock has not moved since the last loss, so the whole countdown remains. An account that
    // may play gets no value rather than a wait of zero.
    EXPECT_EQ(srv_.server().lives_wait(uid_), milliseconds(T));
    srv_.advance_clock(T - 1);
    EXPECT_EQ(srv_.server().lives_wait(uid_), milliseconds(1));
    srv_.advance_clock(1);
    EXPECT_EQ(srv_.server().lives_wait(uid_), std::nullopt) << "refilled by the server's clock";
}

// A video's life: only against a reward the network recorded, one life a reward, once, for one
// account, never a sixth.
TEST_F(ServerLivesTest, AVideoGivesOneLifeOnlyAgainstARecordedRewardAndOnlyOnce) {
    add_ads();
    // Kept for later: this reward is first refused because the account is full, then redeemed once
    // the lives are gone.
    const auto full = watched_video();
    EXPECT_EQ(redeem(full, token_).error_code(), "lives-full") << "five lives: none more";
    for (int i = 0; i < 5; ++i) {
        lose("m-" + std::to_string(i));
    }
    ASSERT_EQ(read()["Lives"], 0);

    const auto unrecorded = watched_video(false);
    EXPECT_EQ(redeem(unrecorded, token_).error_code(), "reward-not-recorded");
    EXPECT_EQ(redeem("forged-serve-id", token_).error_code(), "reward-refused");
    EXPECT_EQ(redeem(watched_video(true, "interstitial"), token_).status, 409)
        << "an interstitial has no reward";
    EXPECT_EQ(redeem(full, "").error_code(), "unauthenticated");
    EXPECT_EQ(read()["Lives"], 0);

    auto given = redeem(full, token_);
    ASSERT_EQ(given.status, 200) << given.body.dump() << " (the reward refused at five is unspent)";
    EXPECT_EQ(given.body["lives"], 1);
    EXPECT_EQ(read()["Lives"], 1);
    EXPECT_EQ(redeem(full, token_).error_code(), "reward-refused") << "a reward is spent once";
    auto other = post(srv_.port(), "/v1/auth/anonymous", Json::object()).body;
    // The new account has five lives, yet the answer is reward-refused and not lives-full, so a
    // spent reward is reported ahead of a full count.
    EXPECT_EQ(redeem(full, other["token"]).error_code(), "reward-refused")
        << "nor by another account";

    // One life came from the first video, so four more bring the count from 2 to 5, each from a
    // fresh reward.
    for (int lives = 2; lives <= 5; ++lives) {
        EXPECT_EQ(redeem(watched_video(), token_).body["lives"], lives);
    }
    EXPECT_EQ(redeem(watched_video(), token_).error_code(), "lives-full");
    EXPECT_EQ(read()["Lives"], 5);

    // Leaves four lives, so the refusal below can't come from a full count. Advancing the clock
    // doesn't change that, as the countdown runs only at zero.
    lose("m-late");
    const auto old = watched_video();
    srv_.advance_clock(server::LivesService::reward_window_ms + 1);
    EXPECT_EQ(redeem(old, token_).error_code(), "reward-refused") << "a reward kept for later";
}

} // namespace
