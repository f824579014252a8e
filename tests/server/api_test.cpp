// The server's HTTP interface, called the way any client would: refusals of malformed input,
// tokens, remote-configuration reloads, game services and analytics.

#include "platform/engine/Picture.h"
#include "server/analytics/AnalyticsService.h"
#include "server/config/DefaultRemoteConfig.h"
#include "tests/server/support/TestServer.h"

#include <boost/asio/write.hpp>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using testing_support::call;
using testing_support::post;
using testing_support::TestServer;

// Starts a real server for each test, sends it HTTP requests and checks the status, the error code
// and the JSON that come back. Most tests sign up or sign in first and pass the returned token to
// later calls, and state left by one request is what the next one checks. Time moves by advancing
// the test clock, so expiry and throttling need no waiting. The analytics tests also stop the
// server and read its database directly, and the upgrade test builds its own server to install a
// handler before starting it.
std::string sign_up(TestServer& srv, const std::string& email) {
    auto reply = post(srv.port(), "/v1/auth/signup", {{"email", email}, {"password", "secret1"}});
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body.value("token", std::string{});
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next request reads the whole text. Earlier content is replaced.
void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(ServerApi, MalformedRequestsGetClearErrorsAndChangeNothing) {
    TestServer srv;
    auto token = sign_up(srv, "a@example.com");
    auto me = call(srv.port(), "GET", "/v1/auth/me", {}, token).body["user_id"].get<std::string>();
    auto node = "Debug/users/" + me;
    // This value is the witness for the test: it is read again at the end to show that none of the
    // refused requests altered it.
    ASSERT_EQ(post(srv.port(), "/v1/db/set", {{"path", node}, {"value", {{"k", 1}}}}, token).status,
              200);

    struct Case {
        const char* what;
        std::string method, target, body, token;
        int status;
        const char* code;
    };
    // 2 << 20 is 2,097,152 characters, so the body passes two mebibytes before its other fields
    // are counted.
    const std::string big(2 << 20, 'x');
    // The brackets balance, so the text is valid JSON and can be refused for its depth of 100
    // alone.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // Each row has its own status and code, so a request refused for another reason fails too. The
    // unknown token and the missing token both aim at the stored node: if either were let through,
    // the 2 would replace the stored value and the last read would show it. A missing token gives
    // 403 for a database write but 401 for signing out.
    const Case cases[] = {
        {"bad JSON", "POST", "/v1/db/set", "{\"path\":", token, 400, "bad-request"},
        {"not an object", "POST", "/v1/db/set", "[1]", token, 400, "bad-request"},
        {"wrong type", "POST", "/v1/db/set", R"({"path": 5, "value": 1})", token, 400,
         "bad-request"},
        {"missing field", "POST", "/v1/db/set", R"({"value": 1})", token, 400, "bad-request"},
        {"nesting", "POST", "/v1/db/set", R"({"path": "x", "value": )" + deep + "}", token, 400,
         "bad-request"},
        {"oversized", "POST", "/v1/db/set", R"({"path": "x", "value": ")" + big + "\"}", token, 413,
         "too-large"},
        {"unknown route", "POST", "/v1/db/nothing", "{}", token, 404, "not-found"},
        {"wrong method", "GET", "/v1/db/set", "", token, 405, "method-not-allowed"},
        {"unknown token", "POST", "/v1/db/set", R"({"path": ")" + node + R"(", "value": 2})",
         "forged", 401, "invalid-token"},
        {"no token", "POST", "/v1/db/set", R"({"path": ")" + node + R"(", "value": 2})", "", 403,
         "permission-denied"},
        {"bad path", "POST", "/v1/db/set", R"({"path": "Debug/users/..", "value": 2})", token, 400,
         "invalid-path"},
        {"sign-out without token", "POST", "/v1/auth/signout", "{}", "", 401, "unauthenticated"},
        {"a control character in a name", "POST", "/v1/auth/signup",
         R"({"email": "b@example.com", "password": "secret1", "display_name": "\u001b[2Jme"})", "",
         400, "bad-request"},
        {"a control character in a player's name", "POST", "/v1/games/signin",
         R"({"device_secret": "0123456789abcdef0", "display_name": "bell\u0007"})", "", 400,
         "bad-request"},
    };
    for (const auto& c : cases) {
        auto reply = call(srv.port(), c.method, c.target, c.body, c.token);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.error_code(), c.code) << c.what;
        EXPECT_FALSE(reply.body.value("/error/message"_json_pointer, std::string{}).empty());
    }

    // A client that stalls halfway through its request holds up no one else.
    boost::asio::io_context io;
    // The socket is declared after the server, so it stays open through the remaining requests and
    // closes before the server is destroyed. What it sends stops inside a header name, which
    // leaves the server waiting for the rest.
    boost::asio::ip::tcp::socket stalled(io);
    stalled.connect({boost::asio::ip::make_address("127.0.0.1"), srv.port()});
    boost::asio::write(stalled,
                       boost::asio::buffer(std::string("POST /v1/db/get HTTP/1.1\r\nCont")));
    EXPECT_EQ(post(srv.port(), "/v1/db/get", {{"path", node}}, token).status, 200);

    // Sent as raw bytes, because the call helper takes a method and a target and so cannot express
    // a line that is not HTTP. The reply is plain text here and is searched for the status.
    auto garbage = testing_support::send_raw(srv.port(), "NOT HTTP AT ALL\r\n\r\n");
    EXPECT_NE(garbage.find("400"), std::string::npos) << garbage;

    auto stored = post(srv.port(), "/v1/db/get", {{"path", node}}, token);
    EXPECT_EQ(stored.body["value"], Json({{"k", 1}}));
    EXPECT_EQ(call(srv.port(), "GET", "/v1/health").status, 200);
}

TEST(ServerApi, TokensExpireAndSignOutRevokesThem) {
    TestServer srv([](auto& options) { options.token_lifetime_ms = 60'000; });
    auto first = sign_up(srv, "t@example.com");
    // The address differs from the sign-up in case and still finds the account. This second token
    // is separate from the first: signing out with the first must leave it working.
    auto second =
        post(srv.port(), "/v1/auth/signin", {{"email", "T@example.com"}, {"password", "secret1"}})
            .body["token"]
            .get<std::string>();
    EXPECT_EQ(call(srv.port(), "GET", "/v1/auth/me", {}, first).status, 200);

    EXPECT_EQ(post(srv.port(), "/v1/auth/signout", Json::object(), first).status, 200);
    EXPECT_EQ(call(srv.port(), "GET", "/v1/auth/me", {}, first).error_code(), "invalid-token");

    // With a lifetime of 60,000 ms, the use at 40,000 moves the expiry to 100,000, so the token
    // still works at 80,000, where it would otherwise have run out. That use renews it again, to
    // 140,000, and the last step lands on 140,001, one millisecond too late.
    srv.advance_clock(40'000); // a use past half the lifetime renews it
    EXPECT_EQ(call(srv.port(), "GET", "/v1/auth/me", {}, second).status, 200);
    srv.advance_clock(40'000);
    EXPECT_EQ(call(srv.port(), "GET", "/v1/auth/me", {}, second).status, 200);
    srv.advance_clock(60'001);
    EXPECT_EQ(call(srv.port(), "GET", "/v1/auth/me", {}, second).error_code(), "invalid-token");
}

TEST(ServerApi, AccountRulesAndRefusals) {
    TestServer srv;
    auto signup = [&](const char* email, const char* password) {
        return post(srv.port(), "/v1/auth/signup", {{"email", email}, {"password", password}});
    };
    EXPECT_EQ(signup("a@example.com", "12345").body["error"]["message"],
              "Password should be at least 6 characters");
    // The password length is counted in characters: a count of bytes would give 10 and pass the
    // minimum of 6.
    EXPECT_EQ(signup("a@example.com", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9").status,
              400); // five characters in ten bytes
    EXPECT_EQ(signup("not-an-address", "123456").error_code(), "invalid-email");
    // The same address was refused twice above for its password, so this success also shows that a
    // refused sign-up leaves no account behind. The next line shows that a change of case does not
    // make a new address.
    EXPECT_EQ(signup("a@example.com", "123456").status, 200);
    EXPECT_EQ(signup("A@example.com", "123456").error_code(), "email-already-in-use");

    auto wrong =
        post(srv.port(), "/v1/auth/signin", {{"email", "a@example.com"}, {"password", "x"}});
    auto unknown =
        post(srv.port(), "/v1/auth/signin", {{"email", "b@example.com"}, {"password", "x"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.body, unknown.body); // says nothing of which accounts exist
    // The reply must not repeat the password. It is searched for with its quotes, since a bare x
    // could turn up inside an ordinary word.
    EXPECT_EQ(wrong.body.dump().find("\"x\""), std::string::npos);
}

TEST(ServerApi, RemoteConfigReloadsItsFileAndThrottles) {
    TestServer srv([](auto& options) {
        // Two fetches are allowed in each window of 10,000 ms, so the third one below is refused
        // while the clock stands still.
        options.fetch_limit = 2;
        options.fetch_window_ms = 10'000;
    });
    auto fetch = [&](const char* client, const std::string& token = {}) {
        return post(srv.port(), "/v1/config/fetch", {{"client_id", client}}, token);
    };
    write_file(srv.remote_config_file(), R"({"ai_mistake_percent": 30, "mode": "always"})");
    auto first = fetch("c1");
    // The file holds the number 30 and the client gets the string "30": values are served as text
    // whatever their JSON type.
    EXPECT_EQ(first.body["values"], Json({{"ai_mistake_percent", "30"}, {"mode", "always"}}));
    EXPECT_EQ(first.body["fetch_time"], srv.now_ms());

    // Neither a restart nor a clock step comes between the write and the fetch, so the change is
    // picked up while the server runs. The new file replaces the old values as a set: "mode" is
    // gone from the answer, not kept from before.
    write_file(srv.remote_config_file(), R"({"ai_mistake_percent": "40"})");
    EXPECT_EQ(fetch("c1").body["values"], Json({{"ai_mistake_percent", "40"}}));

    auto throttled = fetch("c1");
    EXPECT_EQ(throttled.status, 429);
    // The window began with the first fetch and the clock has not moved since, so its end is now
    // plus the full 10,000 ms.
    EXPECT_EQ(throttled.body["error"]["throttled_until"], srv.now_ms() + 10'000);
    // The throttle counts the caller (its account, else its address), not the id it gives.
    EXPECT_EQ(fetch("c2").status, 429);
    EXPECT_EQ(fetch("c1", sign_up(srv, "ann@example.com")).status, 200);

    // A file that does not parse leaves the last good values in force. The clock moves on by a
    // whole window first; without that the fetch would be answered with 429 and show nothing about
    // the file.
    write_file(srv.remote_config_file(), "{ not json");
    srv.advance_clock(10'000);
    EXPECT_EQ(fetch("c1").body["values"], Json({{"ai_mistake_percent", "40"}}));
}

// A server started without values ships the game's defaults (online play on) and serves them;
// values the operator wrote are never replaced.
TEST(ServerApi, RemoteConfigShipsTheDefaultsWhenThereIsNone) {
    const auto ship = [](auto& options) { options.ship_default_remote_config = true; };
    TestServer srv(ship);
    auto values = post(srv.port(), "/v1/config/fetch", {{"client_id", "c1"}}).body["values"];
    // Comparing the number of values with the built-in text shows that the whole set was shipped,
    // not just the three entries checked by name.
    EXPECT_EQ(values.size(), Json::parse(server::default_remote_config).size());
    EXPECT_EQ(values["multiplayer_enable"], "true");
    EXPECT_EQ(values["multiplayerStartLives"], "5");
    EXPECT_EQ(values["ai_mistake_percent"], "50");

    // The operator's file has a single value. The exact comparison after the restart shows that
    // the defaults neither overwrite the file nor fill in the entries it lacks.
    write_file(srv.remote_config_file(), R"({"multiplayer_enable": "false"})");
    srv.restart();
    values = post(srv.port(), "/v1/config/fetch", {{"client_id", "c1"}}).body["values"];
    EXPECT_EQ(values, Json({{"multiplayer_enable", "false"}}));

    TestServer plain; // without the flag (the tests' own servers) nothing is written
    EXPECT_FALSE(std::filesystem::exists(plain.remote_config_file()));
}

TEST(ServerApi, GameServicesKeepBestScoresAndRankThem) {
    TestServer srv;
    auto player = [&](const std::string& secret, const std::string& name) {
        auto reply = post(srv.port(), "/v1/games/signin",
                          {{"device_secret", secret}, {"display_name", name}});
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return reply.body;
    };
    auto ann = player("secret-of-ann-device", "Ann");
    auto bob = player("secret-of-bob-device", "Bob");
    // The device secret identifies the player, so signing in again gives the same id. The
    // different name sent here does not rename her: the account made from her code further down is
    // still called Ann.
    EXPECT_EQ(player("secret-of-ann-device", "ignored")["player_id"], ann["player_id"]);
    EXPECT_EQ(post(srv.port(), "/v1/games/signin", {{"device_secret", "short"}}).status, 400);

    // The player is passed as the sign-in reply, from which just the token is used. That lets a
    // made-up object stand in for a player in the refusal check below.
    auto submit = [&](const Json& who, std::int64_t score) {
        return post(srv.port(), "/v1/games/leaderboards/submit",
                    {{"id", "Multiplayer"}, {"score", score}}, who["token"]);
    };
    submit(ann, 1200);
    submit(bob, 1500);
    submit(ann, 900); // lower than Ann's best: kept at 1200
    // This score is beyond the 32-bit range, whose unsigned maximum is 4,294,967,295, so it has to
    // stay a 64-bit number from the request through the database to the answer.
    submit(bob, 9'000'000'000LL);
    auto scores = post(srv.port(), "/v1/games/leaderboards/scores",
                       {{"id", "Multiplayer"}, {"start_rank", 1}, {"count", 10}}, ann["token"]);
    // Four submissions give two rows, because a player has one row per leaderboard, holding the
    // best score.
    ASSERT_EQ(scores.body["scores"].size(), 2u);
    EXPECT_EQ(scores.body["scores"][0]["player_id"], bob["player_id"]);
    EXPECT_EQ(scores.body["scores"][0]["score"], 9'000'000'000LL);
    EXPECT_EQ(scores.body["scores"][1]["score"], 1200);
    EXPECT_EQ(scores.body["scores"][1]["rank"], 2);

    auto profiles = post(srv.port(), "/v1/games/players",
                         {{"ids", {bob["player_id"], "nobody", ann["player_id"]}}}, ann["token"]);
    // The unknown id is left out without failing the request, so a caller must match profiles by
    // player id and not by position in its own list.
    ASSERT_EQ(profiles.body["players"].size(), 2u);
    EXPECT_EQ(profiles.body["players"][0]["display_name"], "Bob");

    EXPECT_EQ(submit(Json{{"token", ""}}, 1).status, 401);
    EXPECT_EQ(
        post(srv.port(), "/v1/games/achievements/unlock", {{"id", "a/../b"}}, ann["token"]).status,
        400);

    // A one-time code signs the player's account in, always the same account, once per code.
    auto code = [&] {
        return post(srv.port(), "/v1/games/auth-code", Json::object(), ann["token"])
            .body["auth_code"];
    };
    auto first_code = code();
    auto account = post(srv.port(), "/v1/auth/credential", {{"auth_code", first_code}});
    EXPECT_EQ(account.body["display_name"], "Ann");
    EXPECT_EQ(post(srv.port(), "/v1/auth/credential", {{"auth_code", first_code}}).status, 401);
    // A fresh code is fetched inside the request, since the first one is used up. Both codes must
    // lead to the same account.
    EXPECT_EQ(post(srv.port(), "/v1/auth/credential", {{"auth_code", code()}}).body["user_id"],
              account.body["user_id"]);
}

// Every viewer of a picture decodes it: the server keeps only a PNG it has decoded itself, of
// at most 256 x 256 pixels, and refuses anything else with the picture left as it was.
TEST(ServerApi, APictureIsStoredOnlyAsASmallPngThatDecodes) {
    TestServer srv;
    // Builds a plain picture with four bytes per pixel, each 90. The width is converted to size_t
    // before multiplying, so the byte count is computed in that type: 2048 x 2048 x 4 is
    // 16,777,216.
    auto png_of = [](int width, int height) {
        engine::Picture picture{width, height,
                                std::vector<std::uint8_t>(std::size_t(width) * height * 4, 90)};
        return engine::base64_encode(*engine::encode_png(picture));
    };
    const std::string portrait = png_of(128, 128);
    auto ann = post(srv.port(), "/v1/games/signin",
                    {{"device_secret", "secret-of-ann-device"}, {"picture", portrait}});
    ASSERT_EQ(ann.status, 200) << ann.body.dump();
    EXPECT_EQ(ann.body["picture"], portrait);

    struct Case {
        const char* what;
        std::string picture;
    };
    // The raw bytes are needed so the file can be cut before it is encoded again. Dropping 20
    // bytes removes the 12-byte end chunk of a PNG and 8 bytes before it while the header stays
    // whole, so a check of the header alone would accept it.
    const std::string png = *engine::base64_decode(png_of(8, 8));
    // The 257 x 1 and 1 x 257 pictures have far fewer pixels than 256 x 256 but are still refused:
    // each side has its own limit, not the area.
    for (const Case& c : {
             Case{"not Base64", "%%%%"},
             Case{"Base64 of text", "cGljdHVyZQ=="},
             Case{"a PNG cut short", engine::base64_encode(png.substr(0, png.size() - 20))},
             Case{"too wide", png_of(257, 1)},
             Case{"too tall", png_of(1, 257)},
             Case{"the largest a viewer decodes, and more", png_of(2048, 2048)},
         }) {
        auto profile = post(srv.port(), "/v1/games/profile",
                            {{"display_name", "Ann"}, {"picture", c.picture}}, ann.body["token"]);
        EXPECT_EQ(profile.status, 400) << c.what;
        // Pictures arrive by two routes, the profile and the sign-in, and both must apply the same
        // checks. A bad picture fails the whole sign-in with 400; it is not dropped quietly.
        auto signin = post(srv.port(), "/v1/games/signin",
                           {{"device_secret", "secret-of-bob-device"}, {"picture", c.picture}});
        EXPECT_EQ(signin.status, 400) << c.what;
    }
    auto kept = post(srv.port(), "/v1/games/players", {{"ids", {ann.body["player_id"]}}},
                     ann.body["token"]);
    EXPECT_EQ(kept.body["players"][0]["picture"], portrait);
    // Exactly 256 on each side is still accepted, which together with the 257 cases fixes the
    // limit as inclusive.
    auto largest =
        post(srv.port(), "/v1/games/profile",
             {{"display_name", "Ann"}, {"picture", png_of(256, 256)}}, ann.body["token"]);
    EXPECT_EQ(largest.status, 200);
    auto cleared = post(srv.port(), "/v1/games/profile", {{"display_name", "Ann"}, {"picture", ""}},
                        ann.body["token"]);
    EXPECT_EQ(cleared.body["picture"], "");
}

// A player far down a leaderboard gets their own place and the scores around it; ties keep
// the order of the full list (the earlier score first), so the place agrees with the pages.
TEST(ServerApi, ScoresAroundThePlayerAgreeWithTheFullList) {
    TestServer srv;
    std::vector<Json> players;
    for (int i = 0; i < 12; ++i) {
        auto reply = post(srv.port(), "/v1/games/signin",
                          {{"device_secret", "secret-of-device-" + std::to_string(100 + i)},
                           {"display_name", "P" + std::to_string(i)}});
        ASSERT_EQ(reply.status, 200);
        players.push_back(reply.body);
        // Scores 1100, 1000, 1000, 900, ...: players 1 and 2 tie, player 1 first.
        std::int64_t score = i == 2 ? 1000 : 1100 - 100 * (i - (i > 2 ? 1 : 0));
        // The formula gives player 3 a score of 1100 - 100 * 2 = 900 and player 11 a score of 100.
        // With the tie settled in favour of player 1, player i holds rank i + 1, which the cases
        // below rely on.
        post(srv.port(), "/v1/games/leaderboards/submit", {{"id", "Multiplayer"}, {"score", score}},
             reply.body["token"]);
        // One millisecond between submissions gives the tied players different times. At the same
        // instant there would be no earlier score to decide their order.
        srv.advance_clock(1);
    }
    auto around = [&](int who, Json extra = Json::object()) {
        // The usual leaderboard is filled in when the caller names none, so the last check can ask
        // for another one.
        if (!extra.contains("id")) {
            extra["id"] = "Multiplayer";
        }
        return post(srv.port(), "/v1/games/leaderboards/around", extra, players[who]["token"]);
    };
    auto full = post(srv.port(), "/v1/games/leaderboards/scores",
                     {{"id", "Multiplayer"}, {"count", 100}}, players[0]["token"])
                    .body["scores"];
    struct Case {
        int who;
        int count;
        std::int64_t rank;
        std::int64_t first_rank;
    };
    // The page starts count / 2 places above the player, rounded down, but not before rank 1.
    // Player 9 at rank 10 with count 5 starts at 10 - 2 = 8; player 0 stays at 1. Near the end the
    // page is not moved up to fill it: player 11 at rank 12 with count 4 starts at 10, though just
    // three rows are left.
    for (const Case c : {Case{9, 5, 10, 8}, Case{0, 5, 1, 1}, Case{2, 3, 3, 2}, Case{11, 4, 12, 10},
                         Case{5, 1, 6, 6}}) {
        auto reply = around(c.who, {{"count", c.count}});
        ASSERT_EQ(reply.status, 200) << reply.body.dump();
        EXPECT_EQ(reply.body["player_rank"], c.rank) << "player " << c.who;
        const auto& page = reply.body["scores"];
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page[0]["rank"], c.first_rank) << "player " << c.who;
        for (const auto& row : page) {
            // Ranks start at 1 and the array at 0, hence the minus one. Whole rows are compared,
            // so the score, the player and the rank must agree with the full list.
            EXPECT_EQ(row, full[row["rank"].get<std::size_t>() - 1]);
        }
        EXPECT_EQ(full[static_cast<std::size_t>(c.rank - 1)]["player_id"],
                  players[static_cast<std::size_t>(c.who)]["player_id"]);
    }
    // A count over the limit is refused, not cut down to 100.
    EXPECT_EQ(around(0, {{"count", 101}}).status, 400);
    EXPECT_EQ(around(0, {{"time_span", "weekly"}}).status, 400);
    EXPECT_EQ(post(srv.port(), "/v1/games/leaderboards/around", {{"id", "Multiplayer"}}).status,
              401);
    // A player with no score on it has no place.
    auto none = around(0, {{"id", "Other"}}).body;
    EXPECT_TRUE(none["player_rank"].is_null());
    EXPECT_TRUE(none["scores"].empty());
}

TEST(ServerApi, AnalyticsBatchesAreStoredWholeOrNotAtAll) {
    TestServer srv;
    auto token = sign_up(srv, "a@example.com");
    Json good{{"events",
               {{{"service", "analytics"}, {"kind", "event"}, {"name", "multiboard3"}},
                {{"service", "analytics"},
                 {"kind", "event"},
                 {"name", "game_levels_finished"},
                 {"parameter", "level"},
                 {"value", 5}},
                {{"service", "game_analytics"},
                 {"kind", "progression"},
                 {"name", "level_4"},
                 {"status", "Complete"}}}}};
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", good, token).body["stored"], 3);
    // These events carry no id, so the same batch sent again is stored again and the table grows
    // to 6 rows.
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", good, token).status, 200);
    // The three valid events are kept in front of the bad one. If the server stored events as it
    // read them, the final count would be 9 and not 6.
    Json bad = good;
    bad["events"].push_back({{"service", "analytics"}, {"kind", "design"}, {"name", "x"}});
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", bad, token).status, 400);
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", good).error_code(), "unauthenticated");

    // The server is stopped before its database is opened here, so the rows are read after it has
    // finished with them.
    srv.stop();
    auto opened = srv.open_db();
    auto& db = *opened;
    auto report = server::AnalyticsService::report(db);
    EXPECT_NE(report.find("multiboard3"), std::string::npos);
    EXPECT_NE(report.find("2027-01-15"), std::string::npos) << report; // the test clock's day
    EXPECT_EQ(report.find("design"), std::string::npos);
    auto count = db.prepare("SELECT COUNT(*) FROM events");
    count.step();
    EXPECT_EQ(count.integer(0), 6);
}

} // namespace

namespace {

// The rooms relay shares the server's port: WebSocket upgrades for its path reach it with the
// connection and the request; everything else stays with the HTTP interface.
TEST(ServerApi, UpgradeRequestsForARegisteredPathAreHandedOver) {
    // The folder is declared before the server, so it is destroyed after it and the database file
    // inside stays in place while the server runs.
    testing_support::TempDir dir;
    server::ServerOptions options;
    // Port 0 lets the system choose a free port; the real number is read from the server after it
    // has started.
    options.port = 0;
    options.database = dir.path() / "up.db";
    options.threads = 1;
    options.password_memory = 8192;
    auto srv = server::Server::create(options);
    ASSERT_TRUE(srv) << srv.error();
    std::string seen_target;
    bool no_delay = false;
    (*srv)->http().set_upgrade_handler(
        "/ws", [&](boost::beast::tcp_stream stream, server::HttpServer::Request request) {
            seen_target = std::string(request.target());
            boost::asio::ip::tcp::no_delay option;
            stream.socket().get_option(option);
            no_delay = option.value();
            std::string answer = "HTTP/1.1 101 Switching Protocols\r\n\r\nhanded-over";
            boost::asio::write(stream.socket(), boost::asio::buffer(answer));
            stream.close();
        });
    ASSERT_TRUE((*srv)->start());
    auto port = (*srv)->port();

    auto upgraded = testing_support::send_raw(
        port, "GET /ws?room=1 HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
              "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    EXPECT_NE(upgraded.find("handed-over"), std::string::npos) << upgraded;
    // The handler is registered for the path without a query, yet it receives the target with the
    // query still attached.
    EXPECT_EQ(seen_target, "/ws?room=1");
    EXPECT_TRUE(no_delay); // small frames leave at once, not after a delayed acknowledgement

    // A key that is not 16 bytes in Base64 is no WebSocket client's: refused before the handler.
    seen_target.clear();
    // Sixteen bytes take 24 Base64 characters, the last two being padding. The keys break this in
    // turn: empty, too short, padding missing, spare bits set in the last character (R where Q
    // belongs), text after the padding, and a character outside the alphabet. A lenient decoder
    // could accept several of them.
    for (const std::string key :
         {"", "c2hvcnQ=", "dGhlIHNhbXBsZSBub25jZQ",
          "dGhlIHNhbXBsZSBub25jZR==", "dGhlIHNhbXBsZSBub25jZQ==dGhl", "dGhlIHNhbXBsZSBub25j*Q=="}) {
        auto refused = testing_support::send_raw(
            port, "GET /ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                  "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
                      key + "\r\n\r\n");
        // The first 12 characters are the protocol and the status, so a 426 elsewhere in the reply
        // would not count.
        EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 426") << key << ": " << refused;
        auto body =
            nlohmann::json::parse(refused.substr(refused.find("\r\n\r\n") + 4), nullptr, false);
        EXPECT_EQ(body.value("/error/code"_json_pointer, std::string{}), "upgrade-required")
            << refused;
    }
    // The variable was cleared before the loop, so finding it still empty shows that the handler
    // ran for none of these keys.
    EXPECT_EQ(seen_target, "");

    EXPECT_EQ(call(port, "GET", "/ws").error_code(), "not-found"); // no upgrade: plain HTTP
    auto elsewhere = testing_support::send_raw(
        port,
        "GET /other HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n");
    EXPECT_NE(elsewhere.find("404"), std::string::npos);
}

TEST(ServerApi, AnalyticsEventsSentAgainAreStoredOnceWithTheirTimeDeviceAndSession) {
    TestServer srv;
    auto token = sign_up(srv, "a@example.com");
    // The clock is not advanced in this test, so the arrival time is the same for each batch and
    // the stored times can be compared exactly.
    const std::int64_t received = srv.now_ms();
    const std::int64_t day = 24LL * 3600 * 1000;
    auto event = [&](const char* id, std::int64_t time) {
        return Json{{"service", "analytics"}, {"kind", "event"},
                    {"name", "multiboard3"},  {"id", id},
                    {"time", time},           {"device", "device-one"},
                    {"session", "launch-one"}};
    };
    // The game's clock is kept within the 30 days before the event arrived.
    Json batch{{"events",
                {event("aaaaaaaa01", received - day), event("aaaaaaaa02", received + day),
                 event("aaaaaaaa03", received - 40 * day)}}};
    auto first = post(srv.port(), "/v1/analytics/events", batch, token);
    EXPECT_EQ(first.body["stored"], 3) << first.body.dump();
    // The answer was lost and the game sends the batch again, with one new event in it.
    batch["events"].push_back(event("aaaaaaaa04", received));
    // The batch now has four events. The three known ids are counted as duplicates and the new one
    // is stored, all under status 200, so a repeated batch is a success for the sender and not an
    // error.
    auto again = post(srv.port(), "/v1/analytics/events", batch, token);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["stored"], 1);
    EXPECT_EQ(again.body["duplicates"], 3);

    struct Bad {
        const char* field;
        Json value;
    };
    // Each entry spoils one field of an otherwise valid event. The device is 65 characters long,
    // and the last value holds the bytes C2 9B, which are the control character U+009B in UTF-8:
    // testing for bytes below 0x20 would miss it.
    for (const auto& bad : std::vector<Bad>{{"id", "short"},
                                            {"id", "has space 123"},
                                            {"device", std::string(65, 'd')},
                                            {"session", 7},
                                            {"time", "yesterday"},
                                            {"name", "bell\a"},
                                            {"name", "wipe\x1b[2J"},
                                            {"name", "two\r\nlines"},
                                            {"kind", "event\n"},
                                            {"parameter", "c1 \xc2\x9b"}}) {
        // The id is one that has not been stored, so the event cannot pass as a duplicate and the
        // spoiled field is what gets it refused.
        Json one = event("bbbbbbbb01", received);
        one[bad.field] = bad.value;
        EXPECT_EQ(post(srv.port(), "/v1/analytics/events", Json{{"events", {one}}}, token).status,
                  400)
            << bad.field;
    }

    srv.stop();
    auto opened = srv.open_db();
    auto& db = *opened;
    auto rows =
        db.prepare("SELECT event_id, time, device, session, detail FROM events ORDER BY id");
    std::vector<std::pair<std::string, std::int64_t>> stored;
    while (rows.step()) {
        // Times are kept as offsets from the arrival time, which makes the expected values below
        // readable as days.
        stored.emplace_back(rows.text(0), rows.integer(1) - received);
        EXPECT_EQ(rows.text(2), "device-one");
        EXPECT_EQ(rows.text(3), "launch-one");
        EXPECT_EQ(rows.text(4), "{}"); // the envelope is not repeated among the parameters
    }
    // One day back is kept as sent, one day ahead is pulled back to the arrival time, and 40 days
    // back is raised to the limit of 30. The exact list also shows that the resent events added no
    // rows and that no refused event was stored.
    EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::int64_t>>{{"aaaaaaaa01", -day},
                                                                         {"aaaaaaaa02", 0},
                                                                         {"aaaaaaaa03", -30 * day},
                                                                         {"aaaaaaaa04", 0}}));
}

} // namespace
