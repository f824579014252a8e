// A relay that stops cleanly saves its rooms of the game; the next one holds them again for the
// grace, and the match goes on to a result counted once.
#include "platform/protocol/RoomsWire.h"
#include "server/rooms/Room.h"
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

// Holds two relays that run side by side and stand for one relay before and after a restart. Both
// record into the same results_, so a match counted by each of them would show up as two results.
class SavedRooms : public ::testing::Test {
protected:
    // Gives both relays the same rules and accounts. The recording callback keeps a pointer to the
    // fixture, so the fixture has to outlive every server built from these options.
    RoomServerOptions options() {
        auto options = RoomsTestServer::fast_options();
        options.game_rules = true;
        options.record_result = [this](MatchResult result) { results_.add(std::move(result)); };
        // An unknown token gives nullopt. The map is built once, shared by the relays and not
        // changed afterwards.
        options.account_of_token = [](const std::string& token) -> std::optional<std::string> {
            static const std::map<std::string, std::string> known{{"token-ann", "uid-ann"},
                                                                  {"token-bo", "uid-bo"}};
            auto it = known.find(token);
            return it == known.end() ? std::nullopt : std::optional(it->second);
        };
        return options;
    }

    // Returns only after the welcome, so the caller can send room requests at once. The server
    // argument picks the relay before or after the restart.
    std::unique_ptr<WirePeer> peer(RoomsTestServer& server, const std::string& token) {
        auto p = std::make_unique<WirePeer>(server.port());
        p->send({{"op", "hello"},
                 {"app", "quorvel"},
                 {"version", "1"},
                 {"nick", "p"},
                 {"token", token}});
        p->expect("welcome");
        return p;
    }

    // Ann (master, actor 1) makes a 3x3 room, Bo joins; their joined frames are kept.
    void meet(RoomsTestServer& server) {
        ann_ = peer(server, "token-ann");
        ann_->send({{"op", "create"},
                    {"max_players", 2},
                    {"props", {{"GameMode", 0}}},
                    {"lobby", {"GameMode"}}});
        // Waiting here makes sure the room exists before Bo looks for one. The kept frame holds
        // the room, actor and token that rejoin sends later.
        ann_place_ = ann_->expect("joined");
        bo_ = peer(server, "token-bo");
        bo_->send({{"op", "join_random"}, {"filter", {{"GameMode", 0}}}, {"max_players", 2}});
        bo_place_ = bo_->expect("joined");
        ann_->expect("player_entered");
    }

    // Any actor other than the master is taken to be Bo.
    WirePeer& of(int actor) { return actor == master ? *ann_ : *bo_; }
    static Json rpc(const GameCall& call) {
        return {{"op", "rpc"},
                {"view", 1},
                {"name", call.name},
                {"args", RoomsWire::values_to_json(call.args)}};
    }
    // Waits until the other player has heard each call before sending the next. The two players
    // use separate connections, so without the wait a mark could overtake the one before it and be
    // refused as out of turn.
    void play(const Calls& calls) {
        for (const auto& call : calls) {
            of(call.sender).send(rpc(call));
            ASSERT_EQ(of(call.sender == master ? guest : master).expect("rpc")["name"], call.name);
        }
    }

    // Stops the first relay the way a SIGTERM does and starts the second on what it saved.
    std::vector<std::string> restart() {
        // Each string is one saved room. Both old connections must be seen to close before the
        // second relay takes the rooms, and restore has to report that it holds every one of them.
        auto saved = first_.server().shut_down_saving();
        ann_->wait_closed();
        bo_->wait_closed();
        EXPECT_EQ(second_.server().restore(saved), saved.size());
        return saved;
    }

    // Sends the request without waiting for the answer, so that the caller can expect either
    // "joined" or "rejoin_failed". The place and the account token are separate arguments, which
    // lets a test pair one player's place with the other's account.
    std::unique_ptr<WirePeer> rejoin(const Json& place, const std::string& account_token) {
        auto p = peer(second_, account_token);
        p->send({{"op", "rejoin"},
                 {"room", place["room"]},
                 {"actor", place["actor"]},
                 {"token", place["token"]}});
        return p;
    }

    // Keep this declared before the relays: members are destroyed in reverse order, so the results
    // outlive the relays whose callbacks add to them, and the peers declared below go before the
    // relays.
    RelayedResults results_;
    RoomsTestServer first_{options()};
    RoomsTestServer second_{options()};
    std::unique_ptr<WirePeer> ann_;
    std::unique_ptr<WirePeer> bo_;
    Json ann_place_;
    Json bo_place_;
};

// Stops a match halfway, lets both players take their places back on the second relay, and plays
// on to a line. The refused attempts come first, which also shows that they do not use up the
// place.
TEST_F(SavedRooms, TheMatchGoesOnAfterARestartAndItsResultCountsOnce) {
    meet(first_);
    play(started() + move(guest, 0) + move(master, 3));
    const auto saved = restart();
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0].find(ann_place_["token"].get<std::string>()), std::string::npos)
        << "a rejoin token is a secret: only its hash is kept";
    EXPECT_EQ(second_.server().room_count(), 1U);

    // Only the place's own token and account take it back.
    Json forged = bo_place_;
    // Room and actor stay right, so only the changed token can be the cause of the refusal.
    forged["token"] = "guess";
    EXPECT_EQ(rejoin(forged, "token-bo")->expect("rejoin_failed")["reason"], "no such place");
    auto thief = rejoin(bo_place_, "token-ann");
    EXPECT_NE(thief->expect("rejoin_failed")["reason"].get<std::string>().find("another account"),
              std::string::npos);

    ann_ = rejoin(ann_place_, "token-ann");
    const Json ann_back = ann_->expect("joined");
    EXPECT_EQ(ann_back["actor"], 1);
    EXPECT_EQ(ann_back["token"], ann_place_["token"]);
    bo_ = rejoin(bo_place_, "token-bo");
    EXPECT_EQ(bo_->expect("joined")["actor"], 2);
    // Ann came back first, so she is there to be told of Bo's return.
    EXPECT_EQ(ann_->expect("player_returned")["actor"], 2);

    // The referee knows the board as it was: a taken cell stays taken.
    bo_->send(rpc({guest, "SetButton", {3, R::CircleFill, guest}}));
    // It is the guest's turn and cell 3 holds the master's mark from before the stop, so the
    // refusal comes from the restored board and not from the turn.
    EXPECT_NE(bo_->expect("error")["reason"].get<std::string>().find("refused"), std::string::npos);
    // The guest's row is cells 0, 1 and 2, with 0 marked before the stop. It is a line only if the
    // second relay kept that mark.
    play(move(guest, 1) + move(master, 4) + move(guest, 2));
    auto result = results_.nth(1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->end, MatchEnd::Line);
    EXPECT_EQ(result->winner, "uid-bo");
    EXPECT_EQ(result->loser, "uid-ann");
    EXPECT_EQ(result->match_id, Json::parse(saved[0])["match_id"]) << "the ledger's match id";

    // A room made after the restart gets an id of its own.
    auto other = peer(second_, "token-ann");
    other->send({{"op", "create"}, {"max_players", 2}, {"props", {{"Other", 1}}}});
    EXPECT_NE(other->expect("joined")["room"], ann_place_["room"]);
}

// Only Ann comes back. Bo's held place runs out its grace on the second relay, which then ends the
// started match in her favour.
TEST_F(SavedRooms, APlaceNotTakenBackWithinTheGraceCountsAsDropped) {
    meet(first_);
    play(started() + move(guest, 4));
    restart();
    ann_ = rejoin(ann_place_, "token-ann");
    ann_->expect("joined");
    // Waits for the grace to end; Bo never sent a leave, which is why the result below is Dropped
    // and not Left.
    EXPECT_EQ(ann_->expect("player_left")["actor"], 2);
    auto result = results_.nth(1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->end, MatchEnd::Dropped);
    EXPECT_EQ(result->winner, "uid-ann");
    EXPECT_EQ(results_.count(), 1U);
}

TEST_F(SavedRooms, AMatchDecidedBeforeTheStopIsNotCountedAgain) {
    meet(first_);
    play(started() + move(guest, 0) + move(master, 3) + move(guest, 1) + move(master, 4) +
         move(guest, 2));
    // Makes sure the match was decided before the relay is stopped, so what gets saved is a
    // finished match.
    ASSERT_TRUE(results_.nth(1));
    restart();
    // Nobody comes back: both graces run out and the room goes with no second result.
    for (int i = 0; i < 500 && second_.server().room_count() != 0; ++i) {
        // Polls for at most 500 times 10 ms, about five seconds, and stops early once the room is
        // gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(second_.server().room_count(), 0U);
    // Read only after the room has gone, when both places have been given up, so a second result
    // from either departure would be counted here.
    EXPECT_EQ(results_.count(), 1U);
}

// Builds a list of one good room, two malformed entries and a second good room, and gives it to a
// relay with space for one.
TEST_F(SavedRooms, ARelayHoldsNoMoreSavedRoomsThanItWouldHoldAndSkipsMalformedOnes) {
    meet(first_);
    auto saved = first_.server().shut_down_saving();
    ASSERT_EQ(saved.size(), 1U);
    saved.push_back("not json");
    saved.push_back(R"({"id": 7})");
    auto bounded = options();
    bounded.max_rooms = 1;
    RoomsTestServer small(bounded);
    // The twin is well formed and has an id of its own, so what keeps it out is the limit of one
    // room and not a clash of ids.
    Json twin = Json::parse(saved[0]);
    twin["id"] = 99;
    saved.push_back(twin.dump());
    // Of four entries one is held: the two malformed ones are skipped, and only one of the two
    // good ones fits.
    EXPECT_EQ(small.server().restore(saved), 1U);
    EXPECT_EQ(small.server().room_count(), 1U);
}

} // namespace
} // namespace rooms::test
