/*
 * Fills a fresh test server with a fixed set of accounts, matches, events, ads and achievements,
 * so that figures computed from them can be checked against known counts. Most of it goes through
 * the HTTP API, and a reply other than 200 throws, which stops the construction. Online records,
 * finished matches and the ad inventory are written straight to the database. The order counts:
 * the first account's token sends the events, and the inventory has to exist before ads are
 * requested.
 */
#include "tests/server/support/DashboardSeed.h"

#include "server/ads/AdService.h"
#include "server/tree/JsonTree.h"

#include <stdexcept>

namespace testing_support {

namespace {

using Json = nlohmann::ordered_json;

// Carries no device, session or time; the constructor adds those to the events that need them.
Json named(const std::string& name) {
    return {{"service", "analytics"}, {"kind", "event"}, {"name", name}};
}

// The error rate is attached to ended levels alone, so the value passed with "Start" is ignored.
// For example, level("Fail", 2, 30) gives level_2 with ai_mistake_percent 30.
Json level(const std::string& status, int number, int error_rate) {
    Json event{{"service", "game_analytics"},
               {"kind", "progression"},
               {"name", "level_" + std::to_string(number)},
               {"status", status}};
    if (status != "Start") {
        event["ai_mistake_percent"] = error_rate;
    }
    return event;
}

// Returns the body by value, so callers can index straight into the result.
Json expect_ok(const Reply& reply) {
    if (reply.status != 200) {
        throw std::runtime_error("seeding failed: " + reply.body.dump());
    }
    return reply.body;
}

// An account with its player record (with `rating` unless 0) and, with `online` other than 0,
// its online record.
std::string account(TestServer& srv, const std::string& email, int rating, int online = 0) {
    auto token = expect_ok(post(srv.port(), "/v1/auth/signup",
                                {{"email", email}, {"password", "secret1"}}))["token"]
                     .get<std::string>();
    // The path of a record needs the user id, which is asked for here with the token from the
    // sign-up.
    auto uid =
        expect_ok(call(srv.port(), "GET", "/v1/auth/me", {}, token))["user_id"].get<std::string>();
    // A rating of 0 leaves RankPoints out altogether, so the record has no rating rather than a
    // rating of zero.
    Json record{{"PlayerName", email}, {"Wins", 3}};
    if (rating != 0) {
        record["RankPoints"] = rating;
    }
    expect_ok(post(srv.port(), "/v1/db/set",
                   {{"path", "Production/users/" + uid}, {"value", record}}, token));
    if (online != 0) {
        // The server alone writes an online record's rating: seeded straight into the store.
        auto db = srv.open_db();
        auto lock = db->lock();
        server::Transaction tx(*db);
        // This path has no "Production/" prefix, so it is a different record from the one posted
        // above. One account can therefore hold two different ratings.
        server::JsonTree(*db).write(server::TreePath::parse("users/" + uid),
                                    Json{{"RankPoints", online}, {"Lives", 5}});
        tx.commit();
    }
    return token;
}

// Each device secret stands for one player, so unlocking the same id with two secrets counts two
// players.
void unlock(TestServer& srv, const std::string& secret, std::initializer_list<const char*> ids) {
    auto token =
        expect_ok(post(srv.port(), "/v1/games/signin", {{"device_secret", secret}}))["token"]
            .get<std::string>();
    for (const char* id : ids) {
        expect_ok(post(srv.port(), "/v1/games/achievements/unlock", {{"id", id}}, token));
    }
}

// One ad asked for by a device; what then became of it, in order.
void ad(TestServer& srv, const std::string& format, std::initializer_list<const char*> events) {
    // The same device id is used for each request, so all seeded ads belong to one device.
    const std::string device(32, 'd');
    auto serve =
        expect_ok(post(srv.port(), "/v1/ads/request",
                       {{"device", device}, {"format", format}, {"ad_unit", "test/unit"}}));
    // An empty list leaves the ad at the request. Events need a filled request, because serve_id
    // would otherwise fall back to an empty string.
    for (const char* event : events) {
        expect_ok(post(
            srv.port(), "/v1/ads/event",
            {{"device", device}, {"serve_id", serve.value("serve_id", "")}, {"event", event}}));
    }
}

} // namespace

// The token is set through the options callback, and from_text() must accept the constant because
// its result is dereferenced unchecked.
DashboardSeed::DashboardSeed()
    : server([](server::ServerOptions& options) {
          options.operator_token = *server::OperatorToken::from_text(operator_token);
      }) {
    // The four accounts cover both ratings, the player record's alone, the online one alone, and
    // none. The first has different values, 950 and 1010, so a figure shows which source it came
    // from.
    player_token = account(server, "a@example.com", 950, 1010);
    account(server, "b@example.com", 1125);
    account(server, "c@example.com", 0, 1325);
    account(server, "d@example.com", 0);
    // Online matches as the server counted them: a room looked for by each player is not one.
    {
        auto db = server.open_db();
        auto lock = db->lock();
        server::Transaction tx(*db);
        struct Counted {
            const char* id;
            int size;
            const char* how;
        };
        // The first element names its type because the braces after it cannot be deduced on their
        // own. The winner and loser are the fixed texts 'a' and 'b', not the ids of the seeded
        // accounts.
        for (const Counted& m : {Counted{"m1", 9, "line"}, {"m2", 3, "left"}, {"m3", 3, "left"}}) {
            db->prepare("INSERT INTO matches(match_id, ended_at, board_size, how, winner, loser) "
                        "VALUES(?, ?, ?, ?, 'a', 'b')")
                .bind(1, m.id)
                .bind(2, server.now_ms())
                .bind(3, std::int64_t{m.size})
                .bind(4, m.how)
                .run();
        }
        tx.commit();
    }
    Json online = named("PhotonStartMultiplayer");
    online["parameter"] = "Mode";
    online["value"] = "MODE_9";
    // Repeated entries are deliberate, since each one adds to a count: level 1 has three "Start",
    // two "Complete" and one "Fail". Changing the list changes the totals described in the header.
    Json events = Json::array({named("multiboard3"),
                               named("multiboard3"),
                               named("btnClick/PlayAgain_3x3_ai_total"),
                               named("btnClick/PlayAgain_3x3_ai_win"),
                               named("board6"),
                               named("nine_boards"),
                               online,
                               named("PhotonJoinRoom"),
                               level("Start", 1, 0),
                               level("Start", 1, 0),
                               level("Start", 1, 0),
                               level("Complete", 1, 50),
                               level("Complete", 1, 50),
                               level("Fail", 1, 50),
                               level("Start", 2, 0),
                               level("Fail", 2, 30),
                               named("Interstitial_PlayAgain_request"),
                               named("Interstitial_Back_request"),
                               named("Interstitial_Back_fill"),
                               named("Interstitial_Back_show"),
                               named("Interstitial_After_Pause"),
                               named("Reward_video_request"),
                               named("Reward_video_fill"),
                               named("Reward_video_show"),
                               named("Reward_Try_Theme_show"),
                               named("Reward_video_watched")});
    // Devices and launches: on the seeded day one device in two launches and another in one;
    // the day before, the second device alone.
    const auto now = server.now_ms();
    // 24 * 3600 * 1000 = 86,400,000 ms, so now - day is exactly one day earlier.
    const auto day = std::int64_t{24} * 3600 * 1000;
    // Takes the event by value and returns the stamped copy, so the loop below has to assign it
    // back.
    auto from = [](Json event, const char* device, const char* session, std::int64_t time) {
        event["device"] = device;
        event["session"] = session;
        event["time"] = time;
        return event;
    };
    for (auto& event : events) {
        event = from(event, "device-aaaaaaaa", "launch-0001", now);
    }
    // Added after the loop so that these events keep their own device and launch. With the loop's
    // launch-0001 they make two devices and three launches today, and one of each the day before.
    events.push_back(from(named("rateus"), "device-aaaaaaaa", "launch-0002", now));
    events.push_back(from(named("rateus"), "device-bbbbbbbb", "launch-0003", now));
    events.push_back(from(named("rateus"), "device-bbbbbbbb", "launch-0004", now - day));
    events.push_back(named("rateus")); // from a game that did not say where it runs
    // All 30 events, 26 from the list and 4 added after it, go in one request.
    expect_ok(post(server.port(), "/v1/analytics/events", {{"events", events}}, player_token));
    {
        // The inventory gets an interstitial and a rewarded ad but no banner, which is what leaves
        // the banner request below unfilled.
        auto opened = server.open_db();
        auto& db = *opened;
        server::AdService::add(
            db, *server::HouseAd::from_json({{"format", "interstitial"}, {"title", "Play"}}), 0);
        server::AdService::add(
            db, *server::HouseAd::from_json({{"format", "rewarded"}, {"title", "Watch"}}), 0);
    }
    // Of the two interstitial requests, this one is shown and clicked; the next stops at being
    // served.
    ad(server, "interstitial", {"impression", "click"});
    ad(server, "interstitial", {});
    ad(server, "rewarded", {"impression", "reward"});
    ad(server, "banner", {}); // no banner in the inventory: asked for, not filled
    // The first player unlocks both achievements and the second one, giving first_win two players
    // and ten_wins one.
    unlock(server, "device-secret-one-0123456789abcdef", {"first_win", "ten_wins"});
    unlock(server, "device-secret-two-0123456789abcdef", {"first_win"});
}

} // namespace testing_support
