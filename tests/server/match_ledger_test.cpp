// The online records the server keeps from the results the relay decided.
#include "server/matches/MatchLedger.h"
#include "server/tree/JsonTree.h"
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using rooms::MatchEnd;
using rooms::MatchResult;
using Json = nlohmann::ordered_json;
using testing_support::post;

// The ledger works on its own connection to the test server's database, so a result recorded here
// shows up in that server's HTTP answers too. The members are built in order: the connection needs
// server_ and the ledger needs the connection.
class MatchLedgerTest : public ::testing::Test {
protected:
    // A player without a record comes back as a null Json, which equals no counters() value.
    Json record(const std::string& uid) {
        auto lock = db_->lock();
        auto stored = server::JsonTree(*db_).read(server::TreePath::parse("users/" + uid));
        return stored ? *stored : Json();
    }
    // The lock is declared before the transaction, so it is held until the transaction object is
    // gone.
    void seed(const std::string& uid, const Json& value) {
        auto lock = db_->lock();
        server::Transaction tx(*db_);
        server::JsonTree(*db_).write(server::TreePath::parse("users/" + uid), value);
        tx.commit();
    }
    // Keep the fields in the order a read returns them: ordered_json compares its members in
    // sequence, so a reordering alone fails a test. Extra members such as LivesLostAt are appended
    // afterwards and come last.
    static Json counters(int rating, int lives, int wins, int loses, int draws) {
        return {{"RankPoints", rating},
                {"Lives", lives},
                {"Wins", wins},
                {"Loses", loses},
                {"Draws", draws}};
    }

    testing_support::TestServer server_;
    std::unique_ptr<server::Database> db_ = server_.open_db();
    server::MatchLedger ledger_{*db_, [this] { return server_.now_ms(); }};
};

TEST_F(MatchLedgerTest, AWinCountsTheEloResultAndALifeOnceHoweverOftenItIsReported) {
    const MatchResult win{"m-1", 3, MatchEnd::Line, "uid-ann", "uid-bo"};
    EXPECT_TRUE(ledger_.record(win));
    // Equal ratings mean an expected score of 0.5. The figures in this test fit an Elo step of 50
    // points, so 50 * 0.5 = 25 goes to the winner and is taken from the loser.
    EXPECT_EQ(record("uid-ann"), counters(1025, 5, 1, 0, 0)) << "new players start at 1000";
    Json bo = counters(975, 4, 0, 1, 0);
    bo["LivesLostAt"] = server_.now_ms(); // the refill counts from the server's time of the loss
    EXPECT_EQ(record("uid-bo"), bo);

    EXPECT_FALSE(ledger_.record(win));
    MatchResult other_way = win; // a forged or confused report of the same match
    std::swap(other_way.winner, other_way.loser);
    // The players are swapped but the match id is still m-1, and that is enough for a refusal.
    EXPECT_FALSE(ledger_.record(other_way));
    EXPECT_EQ(record("uid-ann"), counters(1025, 5, 1, 0, 0));

    // A restarted server (a new ledger on a new connection) still knows the match.
    auto reopened = server_.open_db();
    // This ledger's clock reads 0, so counting Bo's loss again would also show as a changed
    // LivesLostAt.
    server::MatchLedger after_restart(*reopened, [] { return std::int64_t{0}; });
    EXPECT_FALSE(after_restart.record(win));
    EXPECT_EQ(record("uid-bo"), bo);
}

TEST_F(MatchLedgerTest, RatingsComeFromTheServersRecordsAndEveryEndIsCounted) {
    seed("uid-ann", {{"RankPoints", 1200},
                     {"Lives", 1},
                     {"Wins", 7},
                     {"Loses", 2},
                     {"Draws", 1},
                     {"Other", "kept"}});
    Json bo = counters(1000, 0, 0, 3, 0);
    bo["LivesLostAt"] = server_.now_ms() - 1000; // the last life went a second ago
    seed("uid-bo", bo);
    EXPECT_TRUE(ledger_.record({"m-a", 6, MatchEnd::TimeOut, "uid-ann", "uid-bo"}));
    // At 1200 against 1000 Ann's expected score is about 0.76, so the step is about 12.01. Both
    // results are rounded up: 1212.01 to 1213 and 987.99 to 988.
    Json ann = counters(1213, 1, 8, 2, 1);
    ann["Other"] = "kept";
    EXPECT_EQ(record("uid-ann"), ann);
    bo = counters(988, 0, 0, 4, 0);
    // A loss with no lives left still moves LivesLostAt forward to the time of this loss.
    bo["LivesLostAt"] = server_.now_ms();
    EXPECT_EQ(record("uid-bo"), bo) << "lives never go below 0";

    EXPECT_TRUE(ledger_.record({"m-b", 9, MatchEnd::Dropped, "uid-bo", "uid-ann"}));
    // Bo at 988 had an expected score of about 0.215 against 1213, so he gains about 39.25, and
    // 1027.25 is rounded up.
    EXPECT_EQ(record("uid-bo")["RankPoints"], 1028);
    EXPECT_EQ(record("uid-ann")["Lives"], 0);

    // In a draw the winner and loser fields merely hold the two players, and Draws goes up for
    // both.
    EXPECT_TRUE(ledger_.record({"m-c", 3, MatchEnd::Draw, "uid-ann", "uid-bo"}));
    EXPECT_EQ(record("uid-ann")["Draws"], 2);
    EXPECT_EQ(record("uid-bo")["Draws"], 1);
    EXPECT_EQ(record("uid-bo")["RankPoints"], 1028) << "a draw changes no rating";

    // A result with the same player on both sides is refused, and so is one without a match id.
    EXPECT_FALSE(ledger_.record({"m-d", 3, MatchEnd::Forfeit, "uid-ann", "uid-ann"}));
    EXPECT_FALSE(ledger_.record({"", 3, MatchEnd::Forfeit, "uid-ann", "uid-bo"}));
}

// The ranking a player sees: each account's current rating, under its game-services player,
// written by the server with the result; a device's own submission to that board is refused.
TEST_F(MatchLedgerTest, TheRankingHoldsEachAccountsCurrentRatingAndOnlyTheServerWritesIt) {
    // The games member is the body of the games sign-in reply, with the player's token and
    // player_id. Ann's account_token stays empty because no call here needs it.
    struct Player {
        Json games;
        std::string uid;
        std::string account_token;
    };
    // Ann's account comes from her game-services player; Bo's is anonymous, and his device,
    // signed in to both, tells the server which player is his.
    auto games_player = [&](const std::string& secret, const std::string& name) {
        return post(server_.port(), "/v1/games/signin",
                    {{"device_secret", secret}, {"display_name", name}})
            .body;
    };
    Player ann{games_player("secret-of-ann-device", "Ann"), "", ""};
    // Ann's uid is filled in late: her games token is needed to get the code, and the code to sign
    // in to the account.
    auto code = post(server_.port(), "/v1/games/auth-code", Json::object(), ann.games["token"]);
    ann.uid = post(server_.port(), "/v1/auth/credential", {{"auth_code", code.body["auth_code"]}})
                  .body.value("user_id", std::string{});
    auto anonymous = post(server_.port(), "/v1/auth/anonymous", Json::object()).body;
    Player bo{games_player("secret-of-bo-device", "Bo"), anonymous["user_id"], anonymous["token"]};
    // The account's token goes in the body while the player's token authorises the request, so the
    // caller must hold both.
    auto link = [&](const Player& who, const std::string& account_token) {
        return post(server_.port(), "/v1/games/account", {{"account_token", account_token}},
                    who.games["token"]);
    };
    EXPECT_EQ(link(bo, "not-a-token").error_code(), "invalid-token");
    EXPECT_EQ(link(bo, bo.games["token"]).error_code(), "invalid-token")
        << "a game-services token is no account's";
    ASSERT_EQ(link(bo, bo.account_token).status, 200);
    // Rows keep the board's order, so comparing them checks the ranking as well as the scores. A
    // player other than Ann is labelled Bo, which cannot tell his two devices apart.
    auto ranking = [&] {
        Json rows = Json::object();
        auto reply = post(server_.port(), "/v1/games/leaderboards/scores",
                          {{"id", server::MatchLedger::RankingBoard}}, ann.games["token"]);
        for (const auto& row : reply.body["scores"]) {
            rows[row["player_id"].get<std::string>() == ann.games["player_id"] ? "Ann" : "Bo"] =
                row["score"];
        }
        return rows;
    };
    auto submit = [&](const Player& who, std::int64_t score) {
        return post(server_.port(), "/v1/games/leaderboards/submit",
                    {{"id", server::MatchLedger::RankingBoard}, {"score", score}},
                    who.games["token"]);
    };

    EXPECT_EQ(submit(ann, 9999).error_code(), "permission-denied");
    EXPECT_EQ(ranking(), Json::object()) << "nobody is ranked before a result";

    seed(bo.uid, counters(1100, 5, 4, 0, 0));
    ASSERT_TRUE(ledger_.record({"m-1", 3, MatchEnd::Line, ann.uid, bo.uid}));
    // Ann starts at 1000 and gains about 32.003 against 1100, giving 1033; Bo's 1067.997 becomes
    // 1068 and still leads.
    EXPECT_EQ(ranking(), Json({{"Bo", 1068}, {"Ann", 1033}}));
    ASSERT_TRUE(ledger_.record({"m-2", 3, MatchEnd::Left, ann.uid, bo.uid}));
    EXPECT_EQ(ranking(), Json({{"Ann", 1061}, {"Bo", 1041}}))
        << "the loser's entry goes down with the rating: it is not the best ever";
    EXPECT_EQ(record(bo.uid)["RankPoints"], 1041);

    const auto refused = submit(bo, 5000);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.error_code(), "permission-denied");
    EXPECT_EQ(ranking(), Json({{"Ann", 1061}, {"Bo", 1041}}));

    // Bo plays on another device: his entry moves to that device's player, with his rating.
    Player bo_elsewhere{games_player("secret-of-bo-tablet", "Bo"), bo.uid, bo.account_token};
    ASSERT_EQ(link(bo_elsewhere, bo.account_token).status, 200);
    auto rows = post(server_.port(), "/v1/games/leaderboards/scores",
                     {{"id", server::MatchLedger::RankingBoard}}, ann.games["token"])
                    .body["scores"];
    // Two rows rather than three show that the entry of Bo's first player is gone. Bo is second
    // because 1041 is below Ann's 1061.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["player_id"], bo_elsewhere.games["player_id"]);
    EXPECT_EQ(rows[1]["score"], 1041);
}

} // namespace
