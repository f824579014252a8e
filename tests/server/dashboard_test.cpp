// The operator's dashboard and report: the figures of a seeded store, the same in the page and
// the report, who may open the page, and what a hostile store or address cannot do to it.

#include "server/ServerLog.h"
#include "server/analytics/AnalyticsService.h"
#include "server/analytics/EventListing.h"
#include "server/dashboard/DashboardFigures.h"
#include "server/dashboard/DateRange.h"
#include "server/dashboard/FiguresReport.h"
#include "server/dashboard/FormFields.h"
#include "server/operator/OperatorGate.h"
#include "tests/server/support/DashboardSeed.h"
#include "tests/server/support/PageRequest.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <regex>
#include <set>

namespace {

using testing_support::DashboardSeed;
using testing_support::http_get;
using testing_support::operator_token;
using testing_support::TestServer;
using Values = std::map<std::string, std::vector<std::int64_t>>;

// Seeds a store, computes the dashboard's figures from it and compares them with known values, the
// served page and the exports. Figure tests open the database and call the figure code directly,
// while page tests go over HTTP and so pass the operator gate as well. Looking up an unknown
// figure throws, which fails the test instead of handing back an empty one. Time is the test
// server's own clock, moved forward to reach expiry, the end of a lockout or an empty range. Log
// sinks capture a test's locals and have to be removed before it ends.
const server::Figure& figure_named(const std::vector<server::Figure>& figures,
                                   const std::string& key) {
    for (const auto& figure : figures) {
        if (figure.key == key) {
            return figure;
        }
    }
    throw std::runtime_error("no figure " + key);
}

// Keyed by label, so the checks do not depend on the order of rows. If a label came twice, the
// later row would win.
Values values_of(const server::Figure& figure) {
    Values out;
    for (const auto& row : figure.rows) {
        out[row.label] = row.values;
    }
    return out;
}

// Two empty bounds give the default range, the 30 days that end on the server's today. They always
// parse, so the range is used without a check.
std::vector<server::Figure> figures_of(TestServer& srv) {
    auto opened = srv.open_db();
    auto& db = *opened;
    auto range = server::DateRange::parse("", "", srv.now_ms());
    return server::dashboard_figures(db, *range);
}

TEST(DashboardFigures, CountWhatTheSeededStoreHolds) {
    DashboardSeed seeded;
    auto figures = figures_of(seeded.server);

    // Online: the matches the server counted, not the rooms each player looked for.
    EXPECT_EQ(values_of(figure_named(figures, "matches")), (Values{{"3x3", {3, 0, 2}},
                                                                   {"6x6", {0, 1, 0}},
                                                                   {"9x9", {0, 0, 1}},
                                                                   {"nine boards", {1, 0, 0}}}));
    // Whole maps are compared, so an extra row fails as surely as a wrong value. Only two of the
    // four boards with matches have a row here.
    EXPECT_EQ(values_of(figure_named(figures, "endings")),
              (Values{{"3x3", {0, 0, 0, 0, 2, 0}}, {"9x9", {1, 0, 0, 0, 0, 0}}}));
    EXPECT_EQ(values_of(figure_named(figures, "levels")),
              (Values{{"level 1", {3, 2, 1}}, {"level 2", {1, 0, 1}}}));
    // The last column agrees with the second over the first as a whole percentage: 1 of 3 gives
    // 33.
    EXPECT_EQ(values_of(figure_named(figures, "computer")),
              (Values{{"30%", {1, 1, 100}}, {"50%", {3, 1, 33}}}));
    EXPECT_EQ(values_of(figure_named(figures, "ads")),
              (Values{{"interstitial", {2, 2, 1, 1, 0}},
                      {"banner", {1, 0, 0, 0, 0}},
                      {"rewarded video", {1, 1, 1, 0, 1}}}));
    EXPECT_EQ(values_of(figure_named(figures, "achievements")),
              (Values{{"first_win", {2}}, {"ten_wins", {1}}}));
    auto players = values_of(figure_named(figures, "players"));
    auto sessions = values_of(figure_named(figures, "sessions"));
    EXPECT_EQ(players.size(), 30u); // every day of the range, empty ones included
    EXPECT_EQ(players["2027-01-15"], (std::vector<std::int64_t>{2}));
    EXPECT_EQ(players["2027-01-14"], (std::vector<std::int64_t>{1}));
    // A day missing from the figure would come back from the map as an empty vector, which is not
    // equal to one zero. This tells an empty day from an absent one.
    EXPECT_EQ(players["2027-01-13"], (std::vector<std::int64_t>{0}));
    // Sessions are counted apart from players: this day has 3 sessions for 2 players.
    EXPECT_EQ(sessions["2027-01-15"], (std::vector<std::int64_t>{3}));
    EXPECT_EQ(sessions["2027-01-14"], (std::vector<std::int64_t>{1}));
    // Each player once, by the online record when there is one; a bar for every bucket between
    // the lowest and the highest rating, empty ones included.
    EXPECT_EQ(
        values_of(figure_named(figures, "ratings")),
        (Values{{"1000-1099", {1}}, {"1100-1199", {1}}, {"1200-1299", {0}}, {"1300-1399", {1}}}));
}

TEST(DashboardFigures, KeepToTheRangeAndSayWhenTheStoreLacksData) {
    DashboardSeed seeded;
    // The clock now stands at 2027-02-24 and the default range begins on 2027-01-26. The LL
    // matters, as the product, 3456000000, does not fit a 32-bit int.
    seeded.server.advance_clock(40LL * 24 * 3600 * 1000); // the seeded day is now out of range
    auto figures = figures_of(seeded.server);
    // Figures run dry in different ways: these three are empty, the ads keep their rows with
    // zeros, the computer figure explains itself in no_data, and the players keep a zero for each
    // day.
    for (const char* key : {"matches", "levels", "achievements"}) {
        EXPECT_TRUE(figure_named(figures, key).empty()) << key;
    }
    EXPECT_EQ(values_of(figure_named(figures, "ads"))["interstitial"],
              (std::vector<std::int64_t>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(figure_named(figures, "computer").no_data.empty());
    for (const auto& row : figure_named(figures, "players").rows) {
        EXPECT_EQ(row.values[0], 0) << row.label;
    }
    // Ratings are what the records hold now, whatever the range.
    EXPECT_FALSE(figure_named(figures, "ratings").empty());
}

// The page's charts carry every charted value as data attributes; the report's CSV carries
// every value. Each charted value of the page must be the report's.
TEST(Dashboard, PageChartsShowTheReportsFigures) {
    DashboardSeed seeded;
    auto page =
        http_get(seeded.server.port(), "/dashboard", "Authorization: Bearer " + operator_token);
    ASSERT_EQ(page.status, 200) << page.body;

    auto csv = server::figures_as_csv(figures_of(seeded.server));
    std::set<std::string> report;
    // Reads figure key, row, column and whole number from plain lines. A label with a comma in it
    // would not match.
    std::regex line(R"(([a-z]+),([^,\n]+),([^,\n]+),(-?\d+))");
    for (std::sregex_iterator it(csv.begin(), csv.end(), line), end; it != end; ++it) {
        // The figure key is left out because the bars of the page are read by row, column and
        // value only. One entry looks like level 1|start|3.
        report.insert((*it)[2].str() + "|" + (*it)[3].str() + "|" + (*it)[4].str());
    }
    // The expression itself contains a parenthesis followed by a quote, which would end a plain
    // raw string early, hence the re delimiter.
    std::regex bar(R"re(data-row="([^"]+)" data-column="([^"]+)" data-value="(-?\d+)")re");
    int bars = 0;
    for (std::sregex_iterator it(page.body.begin(), page.body.end(), bar), end; it != end; ++it) {
        auto key = (*it)[1].str() + "|" + (*it)[2].str() + "|" + (*it)[3].str();
        EXPECT_TRUE(report.count(key)) << key;
        ++bars;
    }
    // Without a minimum, a change in the markup that left no bar to match would let the loop pass
    // having checked nothing.
    EXPECT_GE(bars, 20);
    // Page and report could agree on the same mistake, so one seeded value is pinned.
    EXPECT_TRUE(report.count("level 1|start|3"));
}

TEST(Dashboard, OnlyTheOperatorTokenOpensThePage) {
    DashboardSeed seeded;
    auto port = seeded.server.port();
    // The sink may be called from the server's threads while the test runs, so the text it gathers
    // needs a lock.
    std::mutex log_mutex;
    std::string log; // every line, requests included: the token must reach none
    server::ServerLog::set_level(server::LogSeverity::Debug);
    server::ServerLog::set_sink([&](const std::string& line) {
        std::lock_guard lock(log_mutex);
        log += line + "\n";
    });
    struct Case {
        const char* what;
        std::string target, headers;
        int status;
    };
    // The operator token is refused as a cookie, because a cookie has to hold a session the server
    // issued. Both 400 cases carry the right bearer, so only the range can be at fault: 30
    // February does not exist, and 2026-01-01 to 2027-01-15 is 380 days, above the limit of 366.
    const Case cases[] = {
        {"nothing", "/dashboard", "", 403},
        {"a wrong bearer", "/dashboard", "Authorization: Bearer " + operator_token + "x", 403},
        {"a player's token", "/dashboard", "Authorization: Bearer " + seeded.player_token, 403},
        {"the bearer", "/dashboard", "Authorization: Bearer " + operator_token, 200},
        {"a forged cookie", "/dashboard", "Cookie: quorvel_operator=" + std::string(64, 'a'), 403},
        {"the token as cookie", "/dashboard", "Cookie: quorvel_operator=" + operator_token, 403},
        {"a wrong query token", "/dashboard?token=nope", "", 403},
        {"a bad range", "/dashboard?from=2027-02-30", "Authorization: Bearer " + operator_token,
         400},
        {"a year and more", "/dashboard?from=2026-01-01&to=2027-01-15",
         "Authorization: Bearer " + operator_token, 400},
    };
    for (const auto& c : cases) {
        auto reply = http_get(port, c.target, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.what;
        // Holds for every status, including the page that opens.
        EXPECT_EQ(reply.body.find(operator_token), std::string::npos) << c.what;
    }

    // Given once in the query, the token is traded for a cookie and leaves the address.
    auto given = http_get(port, "/dashboard?from=2027-01-01&token=" + operator_token);
    ASSERT_EQ(given.status, 303);
    // The redirect keeps the range and drops the token. The end of the range was not given, so it
    // is filled in with today.
    EXPECT_EQ(given.header("Location"), "/dashboard?from=2027-01-01&to=2027-01-15");
    auto cookie = given.header("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    // The cookie stands for a session; the token itself must not travel in it.
    EXPECT_EQ(cookie.find(operator_token), std::string::npos);
    // Only the name and value before the first semicolon go back, as a browser would send them.
    // The attributes are meant for the client.
    auto with_cookie =
        http_get(port, "/dashboard", "Cookie: " + cookie.substr(0, cookie.find(';')));
    EXPECT_EQ(with_cookie.status, 200);
    EXPECT_NE(with_cookie.body.find("value=\"2026-12-17\""), std::string::npos); // default range

    // The sign-in form posts it.
    auto posted = testing_support::http_request(
        port, "POST /dashboard HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Type: "
              "application/x-www-form-urlencoded\r\nContent-Length: " +
                  std::to_string(6 + operator_token.size()) + "\r\n\r\ntoken=" + operator_token);
    // The body is token= (6 bytes) and the token, which is how its Content-Length was worked out.
    // A right token gets the same redirect as one in the query.
    EXPECT_EQ(posted.status, 303);

    // The sink holds references to the log and its mutex, so it goes before they do. Sink and
    // level belong to the whole process and would otherwise carry over into later tests.
    server::ServerLog::set_sink({});
    server::ServerLog::set_level(server::LogSeverity::Off);
    std::lock_guard lock(log_mutex);
    // Shows that requests were logged at all; on an empty log the search for the token would prove
    // nothing.
    EXPECT_NE(log.find("\"path\":\"/dashboard\""), std::string::npos) << log;
    EXPECT_EQ(log.find(operator_token), std::string::npos) << log;
}

TEST(Dashboard, AnAddressThatGuessesHereOrOnPushSendsIsShutOutForAWhileAndLogged) {
    DashboardSeed seeded;
    auto port = seeded.server.port();
    std::mutex log_mutex;
    std::string log;
    server::ServerLog::set_level(server::LogSeverity::Info);
    server::ServerLog::set_sink([&](const std::string& line) {
        std::lock_guard lock(log_mutex);
        log += line + "\n";
    });
    // The second way a guess can reach the gate: a push whose JSON body carries the operator
    // token.
    auto push_send = [&](const std::string& token) {
        const std::string body = nlohmann::json{
            {"operator_token", token},
            {"instance_token", "nobody"},
            {"title", "t"}}.dump();
        return testing_support::http_request(
            port, "POST /v1/push/send HTTP/1.1\r\nHost: t\r\nConnection: close\r\n"
                  "Content-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    // Wrong tokens count toward one lockout whichever way they come.
    for (int i = 0; i < 5; ++i) {
        // Five rounds of two guesses make ten, each still answered with 403. These are fatal
        // checks because the lockout below depends on exactly that number.
        ASSERT_EQ(http_get(port, "/dashboard?token=guess-number-" + std::to_string(i)).status, 403);
        ASSERT_EQ(push_send("push-guess-number-" + std::to_string(i)).status, 403);
    }
    const auto bearer = "Authorization: Bearer " + operator_token;
    auto locked = http_get(port, "/dashboard?token=guess-eleven");
    EXPECT_EQ(locked.status, 429);
    // The clock has not moved since the first guess, so the full 15 * 60 = 900 seconds remain.
    EXPECT_EQ(locked.header("Retry-After"), "900") << "the oldest guess leaves in 15 minutes";
    EXPECT_EQ(http_get(port, "/dashboard", bearer).status, 429); // even the right token
    // The lockout holds for the address on both routes, so the right token is turned away here
    // too.
    auto pushed = push_send(operator_token);
    EXPECT_EQ(pushed.status, 429);
    EXPECT_EQ(pushed.header("Retry-After"), "900");
    // All ten guesses were made at the same clock time, so they leave the window together, exactly
    // 15 minutes on.
    seeded.server.advance_clock(15 * 60 * 1000);
    EXPECT_EQ(http_get(port, "/dashboard", bearer).status, 200);

    server::ServerLog::set_sink({});
    server::ServerLog::set_level(server::LogSeverity::Off);
    std::lock_guard lock(log_mutex);
    const std::regex refused(
        R"re("event":"operator-token-refused","address":"127.0.0.1","route":"(/dashboard|/v1/push/send)")re");
    // One line for each of the ten guesses. The three tries answered with 429 add none of this
    // event.
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), refused),
                            std::sregex_iterator()),
              10)
        << log;
    // The tenth guess and the later try with the right token both came by push, so a line with
    // that route is looked for.
    EXPECT_NE(
        log.find(R"("event":"operator-locked-out","address":"127.0.0.1","route":"/v1/push/send")"),
        std::string::npos)
        << log;
    // This text is part of both kinds of guess, guess-number-0 and push-guess-number-0, so one
    // search covers the two routes.
    EXPECT_EQ(log.find("guess-number"), std::string::npos) << log;
    EXPECT_EQ(log.find(operator_token), std::string::npos) << log;
}

TEST(Dashboard, ASessionLastsTwelveHoursAndOneServerRunOnly) {
    DashboardSeed seeded;
    // Trades the token for a cookie and returns it as a ready request header. It asks for the port
    // each time, so it also works after a restart.
    auto session = [&] {
        auto given = http_get(seeded.server.port(), "/dashboard?token=" + operator_token);
        auto cookie = given.header("Set-Cookie");
        // 43200 seconds are 12 hours.
        EXPECT_NE(cookie.find("Max-Age=43200"), std::string::npos) << cookie;
        return "Cookie: " + cookie.substr(0, cookie.find(';'));
    };
    auto first = session();
    EXPECT_EQ(http_get(seeded.server.port(), "/dashboard", first).status, 200);
    // Its issue time is signed: moved on, it is no session.
    auto moved = first;
    // Changes the first character after the equals sign, which belongs to the issue time: a 9
    // becomes 8 and anything else becomes 9, so the value always differs and the signature no
    // longer fits.
    moved.replace(moved.find('=') + 1, 1, moved[moved.find('=') + 1] == '9' ? "8" : "9");
    EXPECT_EQ(http_get(seeded.server.port(), "/dashboard", moved).status, 403);
    // One second before the limit the session still opens the page. The next step brings its age
    // to exactly session_ms, which already counts as expired.
    seeded.server.advance_clock(server::OperatorGate::session_ms - 1000);
    EXPECT_EQ(http_get(seeded.server.port(), "/dashboard", first).status, 200);
    seeded.server.advance_clock(1000);
    auto expired = http_get(seeded.server.port(), "/dashboard", first);
    EXPECT_EQ(expired.status, 403);
    EXPECT_NE(expired.body.find("Operator token needed"), std::string::npos);

    // A new session is taken here so that the refusal after the restart cannot be put down to age.
    auto fresh = session();
    seeded.server.restart();
    EXPECT_EQ(http_get(seeded.server.port(), "/dashboard", fresh).status, 403);
}

TEST(Dashboard, AServerWithoutOperatorTokenHasNoDashboard) {
    TestServer srv;
    auto reply = http_get(srv.port(), "/dashboard?token=" + operator_token);
    // With no token configured the answer is 404 and not 403, whatever token the request brings.
    EXPECT_EQ(reply.status, 404);
    EXPECT_NE(reply.body.find("no operator token"), std::string::npos);
}

TEST(Dashboard, TextFromTheStoreIsEscapedInPageAndCsv) {
    DashboardSeed seeded;
    {
        // The inner scope closes this database handle before the page is requested.
        auto opened = seeded.server.open_db();
        auto& db = *opened;
        // Written straight into the table, past whatever an intake would check, so the escaping on
        // output has to do the work alone.
        db.prepare("INSERT INTO achievements VALUES('p', '<script>alert(1)</script>', ?)")
            .bind(1, seeded.server.now_ms())
            .run();
        // A spreadsheet may run a cell that begins with an equals sign as a formula. The comma and
        // the quotes test the CSV quoting at the same time.
        db.prepare("INSERT INTO achievements VALUES('p', '=cmd,\"x\"', ?)")
            .bind(1, seeded.server.now_ms())
            .run();
    }
    auto page =
        http_get(seeded.server.port(), "/dashboard", "Authorization: Bearer " + operator_token);
    // No script tag may appear at all, so the page can have none of its own either.
    EXPECT_EQ(page.body.find("<script"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.header("Content-Security-Policy").find("script"), std::string::npos);
    auto csv = server::figures_as_csv(figures_of(seeded.server));
    // An apostrophe in front makes a spreadsheet take the cell as text. The comma forces quotes
    // around the field, and each quote inside it is doubled.
    EXPECT_NE(csv.find("achievements,\"'=cmd,\"\"x\"\"\",players,1"), std::string::npos) << csv;
}

TEST(DashboardFigures, CountAFewDevicesPerAccountADayAtMost) {
    TestServer srv;
    // Each call makes a new account, and the limit is counted per account.
    auto anonymous = [&] {
        return testing_support::post(srv.port(), "/v1/auth/anonymous", nlohmann::json::object())
            .body["token"]
            .get<std::string>();
    };
    auto send = [&](const std::string& token, const std::string& prefix, int devices) {
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (int i = 0; i < devices; ++i) {
            // Devices are numbered from 0 under the prefix, so a second batch with the same prefix
            // repeats the first ones instead of adding new ones.
            const auto device = prefix + "-device-" + std::to_string(i);
            events.push_back({{"service", "analytics"},
                              {"kind", "event"},
                              {"name", "tick"},
                              {"time", srv.now_ms()},
                              {"device", device},
                              {"session", device + "-launch"}});
        }
        auto reply =
            testing_support::post(srv.port(), "/v1/analytics/events", {{"events", events}}, token);
        // The limit applies when devices are counted, not when events are stored, so the sender
        // sees no difference.
        EXPECT_EQ(reply.body["stored"], devices) << reply.body.dump(); // none is refused
    };
    const auto inflating = anonymous();
    send(inflating, "invented", 12);
    send(inflating, "invented", 3); // devices already counted are still counted
    send(anonymous(), "honest", 2);
    auto today = values_of(figure_named(figures_of(srv), "players")).at("2027-01-15");
    // The account with 12 devices counts only up to the limit, and the other adds its 2 in full.
    EXPECT_EQ(today, std::vector<std::int64_t>{server::AnalyticsService::max_devices_per_day + 2});
    auto sessions = values_of(figure_named(figures_of(srv), "sessions")).at("2027-01-15");
    // Every device reports a single session, so the sessions come to the same total as the
    // players.
    EXPECT_EQ(sessions,
              std::vector<std::int64_t>{server::AnalyticsService::max_devices_per_day + 2});
}

// Stored before names were checked at intake, control characters still never reach the
// operator's terminal raw.
TEST(OperatorOutput, EscapesControlCharactersOfStoredNames) {
    DashboardSeed seeded;
    auto opened = seeded.server.open_db();
    auto& db = *opened;
    // The name holds a bell and the escape sequence that clears a terminal's screen.
    db.prepare("INSERT INTO achievements VALUES('p', ?, ?)")
        .bind(1, "bell\a\x1b[2J")
        .bind(2, seeded.server.now_ms())
        .run();
    // The name tries to start a forged line of output. In the detail, the control characters are
    // JSON escapes that turn into real ones only when it is parsed, so escaping has to come after
    // the parsing.
    db.prepare("INSERT INTO events(received_at, day, service, kind, name, detail, event_id, time, "
               "device, session) VALUES(?, '2027-01-15', 'analytics', 'event', ?, ?, "
               "'ctrl000001', ?, 'd', 's')")
        .bind(1, seeded.server.now_ms())
        .bind(2, "fake\r\nsession 9 event: forged")
        .bind(3, R"({"parameter":"p\u001b","value":"v\u0007"})")
        .bind(4, seeded.server.now_ms())
        .run();
    auto range = server::DateRange::parse("", "", seeded.server.now_ms());
    auto figures = server::dashboard_figures(db, *range);
    for (const auto& [what, text] : std::vector<std::pair<std::string, std::string>>{
             {"report", server::figures_as_text(figures, *range)},
             {"csv", server::figures_as_csv(figures)},
             {"events per day", server::AnalyticsService::report(db)},
             {"events", server::list_events(db)}}) {
        // The line feed is not in this list because the outputs use it between their own lines.
        // The forged line is looked for separately below.
        for (char control : {'\a', '\x1b', '\r'}) {
            EXPECT_EQ(text.find(control), std::string::npos) << what << ": " << text;
        }
        EXPECT_EQ(text.find("\nsession 9"), std::string::npos) << what;
    }
    // The line break survives as visible text on the same line, and the detail is shown as
    // parameter=value with its control characters spelled out.
    EXPECT_NE(server::list_events(db).find("fake\\x0d\\x0asession 9 event: forged p\\x1b=v\\x07"),
              std::string::npos)
        << server::list_events(db);
    EXPECT_NE(server::figures_as_text(figures, *range).find("bell\\x07\\x1b[2J"),
              std::string::npos);
}

TEST(DateRange, IsReadAndBounded) {
    const std::int64_t now = 1'800'000'000'000; // 2027-01-15, the test server's clock
    struct Case {
        std::string from, to;
        const char* first; // nullptr: refused
        const char* last;
    };
    // With only an end given, the range reaches back to 30 days in all, so 2026-03-31 starts at
    // 2026-03-02. 29 February is accepted in 2024, a leap year, and refused in 2026. Month and day
    // need two digits each.
    const Case cases[] = {
        {"", "", "2026-12-17", "2027-01-15"},
        {"", "2026-03-31", "2026-03-02", "2026-03-31"},
        {"2024-02-29", "2024-02-29", "2024-02-29", "2024-02-29"},
        {"2026-01-15", "2027-01-15", "2026-01-15", "2027-01-15"}, // 366 days
        {"2026-01-14", "2027-01-15", nullptr, nullptr},           // 367
        {"2027-01-16", "2027-01-15", nullptr, nullptr},
        {"2026-02-29", "", nullptr, nullptr},
        {"2026-1-05", "", nullptr, nullptr},
        {"yesterday", "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto range = server::DateRange::parse(c.from, c.to, now);
        ASSERT_EQ(range.ok(), c.first != nullptr) << c.from << " " << c.to;
        if (range) {
            EXPECT_EQ(range->from(), c.first);
            EXPECT_EQ(range->to(), c.last);
        }
    }
    auto year = server::DateRange::parse("2026-01-15", "2027-01-15", now);
    EXPECT_EQ(year->days().size(), 366u);
    // The end is exclusive: the span is 366 full days, so end_ms falls at the start of the day
    // after the last.
    EXPECT_EQ(year->end_ms() - year->begin_ms(), 366LL * 24 * 3600 * 1000);
}

TEST(FormFields, DecodeAndBound) {
    // %2B decodes to a plus while a bare plus means a space, so a%2Bb+c%3D reads as a+b c= once
    // decoded.
    auto fields = server::form_fields("from=2027-01-01&token=a%2Bb+c%3D&token=second&bad=%zz&x");
    EXPECT_EQ(fields["from"], "2027-01-01");
    EXPECT_EQ(fields["token"], "a+b c="); // the first of a repeated name
    // A field with a broken escape is dropped whole rather than kept undecoded.
    EXPECT_FALSE(fields.count("bad"));
    std::string many;
    for (int i = 0; i < 100; ++i) {
        many += "k" + std::to_string(i) + "=v&";
    }
    // Of 100 distinct names only 16 are kept, which bounds what a long query can make the server
    // hold.
    EXPECT_EQ(server::form_fields(many).size(), 16u);
    // The escape is cut off at the end of the text, one digit short, and its field is dropped like
    // any other broken one.
    EXPECT_TRUE(server::form_fields("trail=%4").empty());
}

TEST(OperatorToken, IsReadCheckedAndComparedWhole) {
    EXPECT_FALSE(server::OperatorToken::from_text("short").ok());
    EXPECT_FALSE(server::OperatorToken::from_text("has a space inside it").ok());
    // Whitespace around the configured text is trimmed, such as the newline at the end of a file,
    // while a space inside makes it invalid.
    auto token = server::OperatorToken::from_text("  " + operator_token + "\n");
    ASSERT_TRUE(token.ok());
    EXPECT_TRUE(token->matches(operator_token));
    EXPECT_FALSE(token->matches(operator_token.substr(1)));
    // The offered token is not trimmed: it has to equal the stored one to the last character.
    EXPECT_FALSE(token->matches(operator_token + " "));
}

} // namespace
