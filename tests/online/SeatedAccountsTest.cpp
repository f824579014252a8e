// Rooms of the game seat signed-in accounts, each once; other rooms take anyone.
#include "platform/protocol/RoomsWire.h"
#include "tests/online/GameCalls.h"
#include "tests/online/RelayedResults.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/rooms/WirePeer.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace rooms::test {
namespace {

using Json = nlohmann::json;
using namespace rooms::test;

// Tokens the test's account service knows; "expired" is one it no longer takes.
const std::map<std::string, std::string>& accounts() {
    static const std::map<std::string, std::string> known{{"token-ann", "uid-ann"},
                                                          {"token-ann-2", "uid-ann"},
                                                          {"token-bo", "uid-bo"},
                                                          {"token-cy", "uid-cy"}};
    return known;
}

// The server's count of lives, as the relay asks it: the accounts with none, and the wait.
class Lives {
public:
    void run_out(const std::string& uid, std::chrono::milliseconds wait) {
        std::lock_guard lock(mutex_);
        none_[uid] = wait;
    }
    std::optional<std::chrono::milliseconds> wait(const std::string& uid) {
        std::lock_guard lock(mutex_);
        auto it = none_.find(uid);
        return it == none_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::chrono::milliseconds> none_;
};

RoomServerOptions with_accounts(RelayedResults* results = nullptr, Lives* lives = nullptr) {
    auto options = RoomsTestServer::fast_options();
    options.game_rules = true;
    if (results) {
        options.record_result = [results](MatchResult result) { results->add(std::move(result)); };
    }
    options.account_of_token = [](const std::string& token) -> std::optional<std::string> {
        auto it = accounts().find(token);
        return it == accounts().end() ? std::nullopt : std::optional(it->second);
    };
    if (lives) {
        options.lives_wait = [lives](const std::string& uid) { return lives->wait(uid); };
    }
    return options;
}

class SeatedAccounts : public ::testing::Test {
protected:
    // A greeted peer; an empty token sends none.
    std::unique_ptr<WirePeer> peer(const std::string& token) {
        auto p = std::make_unique<WirePeer>(server_.port());
        Json hello{{"op", "hello"}, {"app", "quorvel"}, {"version", "1"}, {"nick", "p"}};
        if (!token.empty()) {
            hello["token"] = token;
        }
        p->send(hello);
        p->expect("welcome");
        return p;
    }

    static Json create(const Json& props) {
        Json lobby = Json::array();
        for (const auto& [name, value] : props.items()) {
            lobby.push_back(name);
        }
        return {{"op", "create"}, {"max_players", 2}, {"props", props}, {"lobby", lobby}};
    }
    static Json join_random(const Json& filter) {
        return {{"op", "join_random"}, {"filter", filter}, {"max_players", 2}};
    }
    static std::string reason(WirePeer& p, const std::string& op) {
        return p.expect(op)["reason"].get<std::string>();
    }

    RelayedResults results_;
    Lives lives_;
    RoomsTestServer server_{with_accounts(&results_, &lives_)};
};

TEST_F(SeatedAccounts, AGameRoomRefusesAMissingOrUnknownTokenWithAReason) {
    const Json game{{"GameMode", 0}};
    struct Case {
        const char* token;
        const char* says;
    };
    for (const Case& c :
         {Case{"", "signed-in account"}, Case{"expired", "expired or was revoked"}}) {
        SCOPED_TRACE(c.token);
        auto p = peer(c.token);
        p->send(create(game));
        EXPECT_NE(reason(*p, "create_failed").find(c.says), std::string::npos);
        p->send(join_random(game));
        EXPECT_NE(reason(*p, "join_failed").find(c.says), std::string::npos);
        // The connection stays, and rooms that are not the game's take it.
        p->send(create({{"Other", 1}}));
        EXPECT_EQ(p->expect("joined")["actor"], 1);
    }
}

TEST_F(SeatedAccounts, OneAccountNeverTakesBothSeatsOfARoom) {
    const Json game{{"GameMode", 1}};
    auto ann = peer("token-ann");
    ann->send(create(game));
    ann->expect("joined");

    auto ann_again = peer("token-ann-2"); // the same account on another device
    ann_again->send(join_random(game));
    EXPECT_NE(reason(*ann_again, "join_failed").find("already plays"), std::string::npos);

    auto bo = peer("token-bo");
    bo->send(join_random(game));
    EXPECT_EQ(bo->expect("joined")["actor"], 2);
    EXPECT_EQ(ann->expect("player_entered")["actor"], 2);
}

TEST_F(SeatedAccounts, ADroppedPlaceIsTakenBackOnlyByItsOwnAccount) {
    const Json game{{"GameMode", 0}};
    auto ann = peer("token-ann");
    ann->send(create(game));
    const Json place = ann->expect("joined");
    auto bo = peer("token-bo");
    bo->send(join_random(game));
    bo->expect("joined");
    ann->kill();
    bo->expect("player_inactive");

    const Json rejoin{
        {"op", "rejoin"}, {"room", place["room"]}, {"actor", 1}, {"token", place["token"]}};
    auto thief = peer("token-bo");
    thief->send(rejoin);
    EXPECT_NE(reason(*thief, "rejoin_failed").find("another account"), std::string::npos);

    auto back = peer("token-ann-2");
    back->send(rejoin);
    EXPECT_EQ(back->expect("joined")["actor"], 1);
    EXPECT_EQ(bo->expect("player_returned")["actor"], 1);
}

TEST_F(SeatedAccounts, AnAccountWithNoLivesLeftEntersNoRatedMatch) {
    const Json game{{"GameMode", 2}};
    auto ann = peer("token-ann");
    ann->send(create(game));
    ann->expect("joined");
    // Bo's lives run out on the server while his game still counts some (or skips the count).
    lives_.run_out("uid-bo", std::chrono::milliseconds(551'200));
    auto bo = peer("token-bo");
    const std::string says = "No lives left: back in 9:12.";
    bo->send(join_random(game));
    EXPECT_EQ(reason(*bo, "join_failed"), says);
    bo->send(create(game));
    EXPECT_EQ(reason(*bo, "create_failed"), says);
    // Rooms that are not the game's take him; Ann's room still waits, and takes the next player.
    bo->send(create({{"Other", 1}}));
    EXPECT_EQ(bo->expect("joined")["actor"], 1);
    auto cy = peer("token-cy");
    cy->send(join_random(game));
    EXPECT_EQ(cy->expect("joined")["actor"], 2);
    EXPECT_EQ(ann->expect("player_entered")["actor"], 2);
}

// A room of the game between Ann (master, actor 1) and Bo, played with the game's calls.
class RefereedMatch : public SeatedAccounts {
protected:
    void SetUp() override {
        ann_ = peer("token-ann");
        ann_->send(create({{"GameMode", 0}}));
        ann_->expect("joined");
        bo_ = peer("token-bo");
        bo_->send(join_random({{"GameMode", 0}}));
        bo_->expect("joined");
        ann_->expect("player_entered");
    }
    WirePeer& of(int actor) { return actor == master ? *ann_ : *bo_; }
    // Each call heard by the other player before the next goes.
    void play(const Calls& calls) {
        for (const auto& call : calls) {
            of(call.sender)
                .send({{"op", "rpc"},
                       {"view", 1},
                       {"name", call.name},
                       {"args", RoomsWire::values_to_json(call.args)}});
            ASSERT_EQ(of(call.sender == master ? guest : master).expect("rpc")["name"], call.name);
        }
    }

    std::unique_ptr<WirePeer> ann_;
    std::unique_ptr<WirePeer> bo_;
};

TEST_F(RefereedMatch, ALineIsRecordedOnceEvenWhenBothPlayersVanishAfterTheLastMark) {
    // The guest (Bo, the circle) makes the top row.
    play(started() + move(guest, 0) + move(master, 3) + move(guest, 1) + move(master, 4) +
         move(guest, 2));
    ann_->kill();
    bo_->kill();
    auto result = results_.nth(1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->end, MatchEnd::Line);
    EXPECT_EQ(result->winner, "uid-bo");
    EXPECT_EQ(result->loser, "uid-ann");
    EXPECT_EQ(result->board_size, 3);
    EXPECT_EQ(result->match_id.size(), 32U);
    // Both graces run out (the room goes) without a second result.
    for (int i = 0; i < 500 && server_.server().room_count() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(server_.server().room_count(), 0U);
    EXPECT_EQ(results_.count(), 1U);
}

TEST_F(RefereedMatch, LeavingBeforeTheStartCostsNothing) {
    play(seated());
    bo_->send({{"op", "leave"}});
    bo_->expect("left");
    // A result would have been handed on before the others hear of the leave.
    ann_->expect("player_left");
    EXPECT_EQ(results_.count(), 0U) << "before the start nobody wins or loses";
}

TEST_F(RefereedMatch, TheMasterWhoLeavesAfterTheStartLosesTheMatch) {
    play(started() + move(guest, 4));
    ann_->send({{"op", "leave"}}); // the master walks out in the middle of the match
    ann_->expect("left");
    auto result = results_.nth(1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->end, MatchEnd::Left);
    EXPECT_EQ(result->winner, "uid-bo");
    EXPECT_EQ(result->loser, "uid-ann");
}

} // namespace
} // namespace rooms::test
