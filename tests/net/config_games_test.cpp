// Remote configuration, game services, analytics, reachability and the built-in server,
// through the game's clients against the real server.

#include "apps/quorvel/BuiltInServer.h"
#include "platform/engine/Picture.h"
#include "platform/net/NetAnalytics.h"
#include "platform/net/NetGameServices.h"
#include "platform/net/NetReachability.h"
#include "platform/net/NetRemoteConfig.h"
#include "platform/net/NetServices.h"
#include "platform/net/ServerConnection.h"
#include "server/analytics/AnalyticsService.h"
#include "tests/net/ClientFixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using engine::Result;
using services::FetchFailureReason;
using services::FetchStatus;

class RemoteConfigClient : public testing_support::ClientFixture {
protected:
    // Two fetches a minute are few enough for a test to run into the limit. The file is written
    // after the base class has started the server, so its values have to be picked up from a
    // running server.
    RemoteConfigClient()
        : ClientFixture([](auto& options) {
              options.fetch_limit = 2;
              options.fetch_window_ms = 60'000;
          }) {
        std::ofstream(server.remote_config_file())
            << R"({"ai_mistake_percent": "30", "ai_random_moves": "YES", "rate_us_menu": "maybe"})";
    }
    // With 0 seconds no cached copy is fresh enough and the fetch goes to the server; 3600 accepts
    // one up to an hour old.
    Result<void> fetch(net::NetRemoteConfig& config, int cache_seconds = 0) {
        return await<Result<void>>(
            [&](auto done) { config.fetch(std::chrono::seconds(cache_seconds), done); });
    }
};

TEST_F(RemoteConfigClient, DefaultsFetchActivateAndTypedReads) {
    net::NetRemoteConfig config(context());
    // The keys cover each source: ai_mistake_percent has a default and a server value,
    // ai_adapted_to_the_player only a default, ai_random_moves only a server value, and
    // very_easy_levels neither, so it reads as an empty string.
    config.set_defaults({{"ai_mistake_percent", "50"}, {"ai_adapted_to_the_player", "false"}});
    EXPECT_EQ(config.info().last_fetch_status, FetchStatus::NoFetchYet);
    EXPECT_EQ(*config.get_int("ai_mistake_percent"), 50);
    EXPECT_EQ(config.get_string("very_easy_levels"), "");

    ASSERT_TRUE(fetch(config));
    EXPECT_EQ(config.info().last_fetch_status, FetchStatus::Success);
    // The time recorded is the server's, so it can be compared with the test server's clock to the
    // millisecond.
    EXPECT_EQ(config.info().last_successful_fetch_time.time_since_epoch(),
              std::chrono::milliseconds(server.now_ms()));
    EXPECT_EQ(*config.get_int("ai_mistake_percent"), 50); // not active before activation
    EXPECT_TRUE(config.activate());
    EXPECT_FALSE(config.activate()); // nothing new
    EXPECT_EQ(*config.get_int("ai_mistake_percent"), 30);
    EXPECT_TRUE(*config.get_bool("ai_random_moves"));
    // Activation does not wipe the defaults: a key that the server doesn't send keeps its own.
    EXPECT_FALSE(*config.get_bool("ai_adapted_to_the_player"));
    // There is no star here: the check is that no value exists at all, since "maybe" is neither
    // true nor false. With the star it would ask about the value itself.
    EXPECT_FALSE(config.get_bool("rate_us_menu"));
}

TEST_F(RemoteConfigClient, ThrottledFetchReportsItsEndAndCacheSparesTheServer) {
    net::NetRemoteConfig config(context());
    ASSERT_TRUE(fetch(config));
    ASSERT_TRUE(fetch(config, 3600)); // answered from the cache: not counted by the server
    ASSERT_TRUE(fetch(config));
    // The third fetch to reach the server within the window: the first and the one just above used
    // up the limit of 2, and the cached one did not count.
    auto throttled = fetch(config);
    EXPECT_FALSE(throttled);
    auto info = config.info();
    EXPECT_EQ(info.last_fetch_status, FetchStatus::Failure);
    EXPECT_EQ(info.last_failure_reason, FetchFailureReason::Throttled);
    // The test clock has not moved since the first counted fetch, so the whole window of 60,000 ms
    // still lies ahead.
    EXPECT_EQ(info.throttled_end_time.time_since_epoch(),
              std::chrono::milliseconds(server.now_ms() + 60'000));

    // Moves the clock exactly to the reported end, which already counts as outside the window.
    server.advance_clock(60'000);
    EXPECT_TRUE(fetch(config));
}

TEST_F(RemoteConfigClient, ActivatedValuesOutliveTheClient) {
    {
        // The inner block destroys this client, so the next one can know the values only from the
        // device folder.
        net::NetRemoteConfig config(context());
        ASSERT_TRUE(fetch(config));
        config.activate();
    }
    server.stop();
    net::NetRemoteConfig offline(context());
    // The default of 50 is set after the stored values are loaded and still must not hide the
    // activated 30.
    offline.set_defaults({{"ai_mistake_percent", "50"}});
    EXPECT_EQ(offline.get_string("ai_mistake_percent"), "30");
    EXPECT_GT(offline.info().last_successful_fetch_time.time_since_epoch().count(), 0);
    EXPECT_FALSE(fetch(offline));
    // A server that can't be reached is reported as Error, distinct from Throttled, and the values
    // already active stay in use.
    EXPECT_EQ(offline.info().last_failure_reason, FetchFailureReason::Error);
    EXPECT_EQ(offline.get_string("ai_mistake_percent"), "30");

    std::ofstream(device.path() / "remote-config.json") << "{ torn";
    net::NetRemoteConfig after_damage(context());
    EXPECT_EQ(after_damage.get_string("ai_mistake_percent"), ""); // defaults only, no crash
}

TEST(RemoteText, ConvertsIntegersAndBooleansStrictly) {
    EXPECT_EQ(*services::remote_text_to_int("-42"), -42);
    // Nine billion doesn't fit in 32 bits, so the conversion has to work in 64.
    EXPECT_EQ(*services::remote_text_to_int("9000000000"), 9'000'000'000LL);
    // In turn: no digits, a fraction, a trailing letter, a leading space, and a number of 20
    // digits, beyond the 64-bit range. Each has to fail as a whole instead of giving the part that
    // could be read.
    for (const char* bad : {"", "4.5", "12a", " 1", "99999999999999999999"}) {
        EXPECT_FALSE(services::remote_text_to_int(bad)) << bad;
    }
    for (const char* yes : {"1", "true", "T", "Yes", "y", "ON"}) {
        EXPECT_TRUE(*services::remote_text_to_bool(yes)) << yes;
    }
    // Case doesn't matter. An empty text is a valid false here, although it is an error for an
    // integer.
    for (const char* no : {"0", "FALSE", "f", "no", "N", "off", ""}) {
        EXPECT_FALSE(*services::remote_text_to_bool(no)) << no;
    }
    EXPECT_FALSE(services::remote_text_to_bool("maybe"));
}

class GameServicesClient : public testing_support::ClientFixture {
protected:
    Result<services::GamesPlayer> sign_in(net::NetGameServices& games) {
        return await<Result<services::GamesPlayer>>([&](auto done) { games.sign_in(done); });
    }
};

TEST_F(GameServicesClient, PlayerAchievementsScoresAndProfiles) {
    // Four pixels of four bytes each make the 16 bytes, all set to 80. A real PNG is used so that
    // the picture can be compared after its trip through the server.
    const std::string portrait =
        engine::base64_encode(*engine::encode_png({2, 2, std::vector<std::uint8_t>(16, 80)}));
    net::NetGameServices games(context(), {"Ann", portrait});
    // Refused because nobody has signed in yet; the same call succeeds further down, after the
    // sign-in.
    EXPECT_FALSE(await<Result<void>>([&](auto done) { games.unlock_achievement("first", done); }));

    auto ann = sign_in(games);
    ASSERT_TRUE(ann) << ann.error();
    EXPECT_EQ(ann->display_name, "Ann");
    EXPECT_EQ(ann->picture_png_base64, portrait);
    // Shares the device folder with the first client but gives another name, so an equal id shows
    // that the player is recognised by the device and not by the name.
    net::NetGameServices next_run(context(), {"Renamed", ""});
    EXPECT_EQ(sign_in(next_run)->player_id, ann->player_id); // same device, same player

    EXPECT_TRUE(await<Result<void>>([&](auto done) { games.unlock_achievement("first", done); }));
    EXPECT_TRUE(
        await<Result<void>>([&](auto done) { games.submit_score("Multiplayer", 1250, done); }));

    testing_support::TempDir other_device;
    auto other = context();
    // Same server and queue, but another data folder: that alone makes this client a different
    // device, and so a different player.
    other.data_dir = other_device.path();
    net::NetGameServices bob_games(other, {"Bob", ""});
    auto bob = sign_in(bob_games);
    ASSERT_TRUE(bob);
    EXPECT_TRUE(
        await<Result<void>>([&](auto done) { bob_games.submit_score("Multiplayer", 1400, done); }));

    // Ann's score went in first, but the board is ordered by value: Bob's 1400 comes before her
    // 1250. Ranks start at 1, so the entry at index 1 has rank 2.
    auto scores = await<Result<std::vector<services::LeaderboardScore>>>([&](auto done) {
        games.load_scores("Multiplayer", 1, 20, services::LeaderboardTimeSpan::AllTime,
                          services::LeaderboardCollection::Global, done);
    });
    ASSERT_TRUE(scores && scores->size() == 2u);
    EXPECT_EQ((*scores)[0].player_id, bob->player_id);
    EXPECT_EQ((*scores)[1].value, 1250);
    EXPECT_EQ((*scores)[1].rank, 2);

    auto profiles = await<Result<std::vector<services::GamesPlayer>>>([&](auto done) {
        // Profiles come back in the order in which the ids were asked for, so index 0 is Bob, the
        // leader.
        games.load_profiles({(*scores)[0].player_id, (*scores)[1].player_id}, done);
    });
    ASSERT_TRUE(profiles && profiles->size() == 2u);
    EXPECT_EQ((*profiles)[0].display_name, "Bob");

    // The game-services credential signs in an account.
    auto code =
        await<Result<std::string>>([&](auto done) { games.request_server_auth_code(done); });
    ASSERT_TRUE(code);
    net::NetAuth auth(context(), session());
    auto account = await<Result<services::AuthUser>>(
        [&](auto done) { auth.sign_in_with_credential(*code, done); });
    ASSERT_TRUE(account) << account.error();
    // The name is still the one from the first sign-in, although the same player has since signed
    // in as Renamed.
    EXPECT_EQ(account->display_name, "Ann");
}

TEST_F(GameServicesClient, AnalyticsEventsOfBothServicesAreStored) {
    auto signed_in = session();
    net::NetAuth auth(context(), signed_in);
    ASSERT_TRUE(
        await<Result<services::AuthUser>>([&](auto done) { auth.sign_in_anonymously(done); }));
    // The lambda holds a share of the session and asks it for the token on each call, so a later
    // change of token would reach the client.
    net::NetAnalytics analytics(context(), [signed_in] { return signed_in->token(); });
    analytics.log_event("game_levels_finished", "level", std::int64_t{5});
    analytics.set_current_screen("MenuScene", "MenuScene");
    analytics.design_event("btnClick/PlayBoard_3x3_ai");
    analytics.progression_event(services::ProgressionStatus::Complete, "level_4");
    analytics.error_event(services::ErrorSeverity::Debug, "remote values: x");
    analytics.ad_event(services::AdAction::Loaded, services::AdType::Interstitial, "house", "p1");
    // Six events have been made by now, one by each call above, the change of screen included. The
    // one after this line must not be queued, so the table ends up with 6 rows and not 7.
    analytics.set_collection_enabled(false);
    analytics.log_event("not collected");

    // Opens the database anew on each call and lets go of it and its lock at the end, so a second
    // call sees what the server has written in between.
    auto stored = [&] {
        auto opened = server.open_db();
        auto& db = *opened;
        auto lock = db.lock();
        auto count = db.prepare("SELECT COUNT(*) FROM events");
        count.step();
        return count.integer(0);
    };
    EXPECT_TRUE(pump_until([&] { return analytics.queued() == 0; }));
    EXPECT_EQ(stored(), 6);
    EXPECT_EQ(analytics.failed_sends(), 0);

    // The server takes events only from a client with a token: a wrong one is refused and the
    // event stays queued.
    net::NetAnalytics wrong_token(context(), [] { return std::string("not a token"); });
    wrong_token.design_event("btnClick/PlayBoard_3x3_ai");
    EXPECT_TRUE(pump_until([&] { return wrong_token.failed_sends() == 1; }));
    EXPECT_EQ(stored(), 6);
    // A refused token is no fault of the event, so it is kept, unlike a malformed one. The count
    // is 1 because this client has a queue file apart from that of the first, which is still
    // alive.
    EXPECT_EQ(wrong_token.queued(), 1u);
}

TEST_F(GameServicesClient, ReachabilityFollowsTheServer) {
    net::NetReachability reachability(context(), std::chrono::milliseconds(20));
    EXPECT_TRUE(reachability.reachable());
    server.stop();
    // The loss is noticed at a later check and not at the moment the server stops, so the test has
    // to pump until the answer changes.
    EXPECT_TRUE(pump_until([&] { return !reachability.reachable(); }));
}

TEST(BuiltInServer, ASecondGameOnTheMachineUsesTheFirstGamesServer) {
    testing_support::TempDir data;
    // With no address given, open looks for a server already running for this data folder and
    // otherwise calls the starter; `embedded` then owns the server it started.
    auto first = net::ServerConnection::open(std::nullopt, data.path(), app::start_built_in_server);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(first->embedded);
    EXPECT_EQ(first->address.host, "127.0.0.1");

    // The data folder is all that the two calls share, so it is through the folder that the second
    // finds the first one's address. It owns no server and must not start one on the same data.
    auto second =
        net::ServerConnection::open(std::nullopt, data.path(), app::start_built_in_server);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->embedded);
    EXPECT_EQ(second->address.url(), first->address.url());

    first->embedded.reset(); // the first game quits
    // Whatever the first game left in the folder now points to a server that is gone, so the third
    // has to notice this and start its own.
    auto third = net::ServerConnection::open(std::nullopt, data.path(), app::start_built_in_server);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->embedded);

    EXPECT_FALSE(net::ServerConnection::open(std::string("ftp://x"), data.path()));
    // An address given by the caller is used as it stands, and its port stays text.
    EXPECT_EQ(
        net::ServerConnection::open(std::string("http://10.0.0.1:9000"), data.path())->address.port,
        "9000");
}

} // namespace

namespace {

// Only the queue and the waiting helpers of the fixture are used: no call goes through context(),
// so the fixture's own server plays no part.
class BuiltInServices : public testing_support::ClientFixture {};

TEST_F(BuiltInServices, TheGameWithNoServerStillHasItsServices) {
    testing_support::TempDir data;
    // The services report through the queue they are given here. It has to be the fixture's,
    // because that is the one await pumps.
    auto started =
        net::NetServices::start(std::nullopt, data.path(), queue, app::start_built_in_server);
    ASSERT_TRUE(started) << started.error();
    auto& net = *started;
    EXPECT_TRUE(net->connection.embedded);
    EXPECT_TRUE(net->reachability->reachable());

    auto user =
        await<Result<services::AuthUser>>([&](auto done) { net->auth->sign_in_anonymously(done); });
    ASSERT_TRUE(user) << user.error();
    auto path = "Debug/users/" + user->user_id;
    ASSERT_TRUE(await<Result<void>>(
        [&](auto done) { net->database->set_raw_json(path, R"({"PlayerName":"Solo"})", done); }));
    // Reads one member of the object just written, so the answer is the bare string.
    auto read = await<Result<services::DataSnapshot>>(
        [&](auto done) { net->database->get(path + "/PlayerName", done); });
    ASSERT_TRUE(read && read->exists());
    EXPECT_EQ(*read->value, "Solo");
    // The built-in server keeps its database inside the game's own data folder, so the account and
    // record made above stay with the game.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "server" / "quorvel.db"));
}

} // namespace
