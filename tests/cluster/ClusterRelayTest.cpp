// Two rooms relays as two nodes of one cluster on a throw-away Redis, each with its heartbeat
// and its lobby connection as quorvel-server runs them, driven through the wire protocol.
#include "RedisServer.h"
#include "server/cluster/ClusterNode.h"
#include "server/cluster/RelayLobby.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/rooms/WirePeer.h"

#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using rooms::RoomServerOptions;
using rooms::test::RoomsTestServer;
using rooms::test::WirePeer;

// Tickets live 800ms: long enough to follow a redirect at once, short enough for a test to wait
// until one expires.
RoomServerOptions cluster_options() {
    auto options = RoomsTestServer::fast_options();
    options.ticket_lifetime = 800ms;
    return options;
}

// One node: the relay on a free loopback port, in the cluster under `id`.
class TestNode {
public:
    // The relay is started in the initializer list, so its port is known when the body announces
    // address() to the cluster. recheck is how often the node looks whether its own rooms are
    // still listed, and shards is the number of threads its rooms are spread over.
    TestNode(const std::string& redis_url, const std::string& id,
             RoomServerOptions options = cluster_options(),
             std::chrono::milliseconds recheck = 150ms, int shards = 1)
        : rooms_(std::move(options), shards) {
        auto node = cluster::ClusterNode::start({redis_url, id, address(), 600ms});
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor. After a failure the relay runs on without a cluster.
        EXPECT_TRUE(node) << node.error();
        auto redis = cluster::RedisClient::connect(*cluster::RedisUrl::parse(redis_url));
        EXPECT_TRUE(redis) << redis.error();
        if (node && redis) {
            node_ = std::move(node.value());
            // The lobby takes over this connection; each node has its own, as does each test that
            // looks into Redis directly.
            rooms_.server().set_cluster(std::make_shared<cluster::RelayLobby>(
                std::move(redis.value()), id, 256, 200ms, recheck));
        }
    }

    std::string address() const { return "127.0.0.1:" + std::to_string(rooms_.port()); }
    unsigned short port() const { return rooms_.port(); }
    std::unique_ptr<WirePeer> peer(const std::string& nick = "peer") const {
        auto p = std::make_unique<WirePeer>(port());
        p->hello(nick);
        return p;
    }

private:
    std::unique_ptr<cluster::ClusterNode> node_; // outlives the relay, as in the server
    RoomsTestServer rooms_;
};

// GameMode is set as a property and also named for the lobby, since the random joins find rooms by
// it. The tests give rooms different modes to keep them from matching each other's joins.
Json create(WirePeer& p, int game_mode, int max_players = 2) {
    p.send({{"op", "create"},
            {"max_players", max_players},
            {"props", {{"GameMode", game_mode}}},
            {"lobby", {"GameMode"}}});
    return p.expect_one_of({"joined", "create_failed"});
}

// The answer tells where the room is: joined for one on the asked node, redirect for one on
// another node, join_failed if there is none or the request is refused.
Json join_random(WirePeer& p, int game_mode, int max_players = 2) {
    p.send({{"op", "join_random"},
            {"filter", {{"GameMode", game_mode}}},
            {"max_players", max_players}});
    return p.expect_one_of({"joined", "redirect", "join_failed"});
}

// The peer must already be connected to the node the redirect names; the address is not looked at
// here.
Json join_with(WirePeer& p, const Json& redirect) {
    p.send({{"op", "join"}, {"room", redirect["room"]}, {"ticket", redirect["ticket"]}});
    return p.expect_one_of({"joined", "join_failed"});
}

class ClusterRelayTest : public ::testing::Test {
protected:
    // Every test gets its own Redis and two new nodes, so ids, tickets and rooms do not carry
    // over. A skip or failed assertion here also keeps the test body from running with null nodes.
    void SetUp() override {
        if (!cluster::testing::RedisServer::available()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        }
        redis_ = std::make_unique<cluster::testing::RedisServer>();
        ASSERT_TRUE(redis_->running());
        // a spreads its rooms over two threads, so joins there also move connections to the
        // room's thread.
        a_ = std::make_unique<TestNode>(redis_->url(), "a", cluster_options(), 150ms, 2);
        b_ = std::make_unique<TestNode>(redis_->url(), "b");
    }

    // Declared before the nodes so that it is destroyed after them, and they shut down with their
    // Redis still there.
    std::unique_ptr<cluster::testing::RedisServer> redis_;
    std::unique_ptr<TestNode> a_, b_;
};

TEST_F(ClusterRelayTest, RandomJoinOnOneNodeIsSentToTheRoomOnTheOtherAndBothPlayCalls) {
    auto host = a_->peer("host");
    const Json created = create(*host, 5);
    ASSERT_EQ(created["op"], "joined");

    auto asking = b_->peer("guest");
    const Json redirect = join_random(*asking, 5);
    ASSERT_EQ(redirect["op"], "redirect") << redirect;
    EXPECT_EQ(redirect["address"], a_->address());
    // The redirect carries the bare number, while joined names the room with a prefix: 7 here is
    // room-7 there.
    EXPECT_EQ("room-" + std::to_string(redirect["room"].get<std::uint64_t>()), created["room"]);
    EXPECT_TRUE(
        std::regex_match(redirect["ticket"].get<std::string>(), std::regex("[0-9a-f]{32}")));

    // A redirect is not followed by the server: the player opens a second connection, to the
    // room's own node, and shows the ticket there.
    auto guest = a_->peer("guest");
    const Json joined = join_with(*guest, redirect);
    ASSERT_EQ(joined["op"], "joined") << joined;
    EXPECT_EQ(joined["room"], created["room"]);
    EXPECT_EQ(joined["actor"], 2);
    EXPECT_EQ(joined["members"].size(), 2U);
    const Json entered = host->expect("player_entered");
    EXPECT_EQ(entered["actor"], 2);
    EXPECT_EQ(entered["nick"], "guest");

    for (int i = 0; i < 3; ++i) {
        guest->send({{"op", "rpc"}, {"view", 1}, {"name", "Mark"}, {"args", {i}}});
        host->send({{"op", "rpc"}, {"view", 1}, {"name", "Mark"}, {"args", {10 + i}}});
    }
    // Each direction keeps its order: the host reads 0, 1, 2 from actor 2 and the guest 10, 11, 12
    // from actor 1. How the two directions interleave is not checked.
    for (int i = 0; i < 3; ++i) {
        const Json at_host = host->expect("rpc");
        EXPECT_EQ(at_host["from"], 2);
        EXPECT_EQ(at_host["args"][0], i);
        const Json at_guest = guest->expect("rpc");
        EXPECT_EQ(at_guest["from"], 1);
        EXPECT_EQ(at_guest["args"][0], 10 + i);
    }
    // The room is full now, for either node.
    EXPECT_EQ(join_random(*b_->peer(), 5)["reason"], "no open room matches");
    EXPECT_EQ(join_random(*a_->peer(), 5)["reason"], "no open room matches");
}

TEST_F(ClusterRelayTest, ARoomOfTheSameNodeIsJoinedAtOnceAndItsIdsComeFromTheCluster) {
    auto on_b = b_->peer("first");
    const Json first = create(*on_b, 1);
    auto on_a = a_->peer("second");
    const Json second = create(*on_a, 2);
    ASSERT_EQ(first["op"], "joined");
    ASSERT_EQ(second["op"], "joined");
    EXPECT_NE(first["room"], second["room"]); // one counter for every node

    // A call sent in the same write as the join waits for the lobby's answer, then follows
    // the join into the room.
    auto guest = a_->peer("guest");
    guest->send_together(
        {{{"op", "join_random"}, {"filter", {{"GameMode", 2}}}, {"max_players", 2}},
         {{"op", "rpc"}, {"view", 1}, {"name", "Hi"}, {"args", {1}}}});
    const Json joined = guest->expect_one_of({"joined", "join_failed"});
    ASSERT_EQ(joined["op"], "joined") << joined;
    EXPECT_EQ(joined["room"], second["room"]);
    EXPECT_EQ(on_a->expect("player_entered")["actor"], 2);
    EXPECT_EQ(on_a->expect("rpc")["from"], 2);
    // An error for the call would have come before the answer to it.
    on_a->send({{"op", "rpc"}, {"view", 1}, {"name", "Marker"}, {"args", Json::array()}});
    EXPECT_EQ(guest->expect_one_of({"error", "rpc"})["op"], "rpc");
}

TEST_F(ClusterRelayTest, TicketsThatAreForgedUsedOrForAnotherRoomAreRefused) {
    auto host = a_->peer("host");
    // Four places, so that the refusals below are about the ticket and never about a full room.
    ASSERT_EQ(create(*host, 3, 4)["op"], "joined");
    const Json redirect = join_random(*b_->peer(), 3, 4);
    ASSERT_EQ(redirect["op"], "redirect");

    auto guest = a_->peer("guest");
    // A genuine ticket shown for the next room number: a ticket is bound to its room, not just to
    // the cluster.
    const Json other_room = {{"room", redirect["room"].get<std::uint64_t>() + 1},
                             {"ticket", redirect["ticket"]}};
    struct Case {
        const char* what;
        Json redirect;
        const char* reason;
    };
    const std::vector<Case> refused{
        {"forged",
         {{"room", redirect["room"]}, {"ticket", std::string(32, 'a')}},
         "no such ticket"},
        {"not a ticket", {{"room", redirect["room"]}, {"ticket", "../../etc"}}, "no such ticket"},
        {"for another room", other_room, "no such ticket"},
    };
    // The same connection is used for all refusals and for the success after them, so a refused
    // ticket must not cost the player the connection.
    for (const auto& c : refused) {
        const Json answer = join_with(*guest, c.redirect);
        EXPECT_EQ(answer["op"], "join_failed") << c.what;
        EXPECT_EQ(answer["reason"], c.reason) << c.what;
    }
    // None of those used it up; the first use does.
    ASSERT_EQ(join_with(*guest, redirect)["op"], "joined");
    // A different connection with the ticket just used: the first join has consumed it for
    // everyone.
    const Json again = join_with(*a_->peer("thief"), redirect);
    EXPECT_EQ(again["reason"], "no such ticket");
    // A ticket is good only on the room's own node.
    const Json elsewhere = join_random(*b_->peer(), 3, 4);
    ASSERT_EQ(elsewhere["op"], "redirect");
    EXPECT_EQ(join_with(*b_->peer(), elsewhere)["reason"], "no such ticket");
}

TEST_F(ClusterRelayTest, AnExpiredTicketIsRefusedAndItsPlaceIsGivenBack) {
    auto host = a_->peer("host");
    ASSERT_EQ(create(*host, 4)["op"], "joined");
    // The asking peer is a temporary and disconnects at the end of this statement. The place stays
    // held all the same, because the hold belongs to the ticket and not to the connection.
    const Json held = join_random(*b_->peer("slow"), 4);
    ASSERT_EQ(held["op"], "redirect");
    // The only place is held for the ticket meanwhile.
    EXPECT_EQ(join_random(*b_->peer(), 4)["reason"], "no open room matches");

    // Once the ticket has lived its time, the place is free again.
    auto next = b_->peer("next");
    Json again;
    // Asks up to 100 times, 50ms apart, so about 5 seconds against a ticket life of 800ms. Any
    // answer but join_failed ends the loop, and the assertion below sorts out which it was.
    for (int i = 0; i < 100; ++i) {
        again = join_random(*next, 4);
        if (again["op"] != "join_failed") {
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(again["op"], "redirect") << again;
    EXPECT_NE(again["ticket"], held["ticket"]);
    // The old ticket stays dead although the same place is now held again, for the new ticket.
    EXPECT_EQ(join_with(*a_->peer(), held)["reason"], "no such ticket");
    EXPECT_EQ(join_with(*a_->peer(), again)["op"], "joined");
}

TEST_F(ClusterRelayTest, TwoJoinersRacingFromTwoNodesForOnePlaceGetItOnce) {
    for (int round = 0; round < 5; ++round) {
        auto host = a_->peer("host");
        // A new mode for each round, 100 to 104, so that a room left over from an earlier round
        // cannot take one of the joiners.
        ASSERT_EQ(create(*host, 100 + round)["op"], "joined");
        auto here = a_->peer("here");
        auto there = b_->peer("there");
        const Json filter = {
            {"op", "join_random"}, {"filter", {{"GameMode", 100 + round}}}, {"max_players", 2}};
        // Both requests go out before either answer is read; reading in between would put them in
        // sequence and there would be no race.
        here->send(filter);
        there->send(filter);
        const Json got_here = here->expect_one_of({"joined", "join_failed"});
        const Json got_there = there->expect_one_of({"redirect", "join_failed"});
        // The room is on a, so winning reads as joined there and as redirect on b. A sum of 2
        // would mean the one place was given twice, 0 that it was lost.
        const int winners = (got_here["op"] == "joined") + (got_there["op"] == "redirect");
        EXPECT_EQ(winners, 1) << got_here << got_there;
        if (got_there["op"] == "redirect") {
            // A redirect counts as a win only if the place behind it is real, so the ticket is
            // used up as well.
            EXPECT_EQ(join_with(*a_->peer(), got_there)["op"], "joined");
        }
    }
}

TEST_F(ClusterRelayTest, OneConnectionHoldsOnlyAFewPlacesOnOtherNodes) {
    auto host = a_->peer("host");
    // Eight places must cover the host, one for each allowed redirect and one more for the last
    // check, so the limit may be at most 6 for this test to hold.
    ASSERT_EQ(create(*host, 6, 8)["op"], "joined");
    auto greedy = b_->peer("greedy");
    for (std::size_t i = 0; i < cluster_options().max_redirects_per_connection; ++i) {
        ASSERT_EQ(join_random(*greedy, 6, 8)["op"], "redirect");
    }
    // The room still has places at this point; the refusal is for this connection alone, which the
    // next check confirms from another one.
    EXPECT_EQ(join_random(*greedy, 6, 8)["reason"], "too many redirects");
    // Others still find the room's remaining places.
    EXPECT_EQ(join_random(*b_->peer(), 6, 8)["op"], "redirect");
}

TEST_F(ClusterRelayTest, OneAddressHoldsOnlyAFewPlacesOnOtherNodesWhateverItsConnections) {
    auto host = a_->peer("host");
    ASSERT_EQ(create(*host, 7, 16)["op"], "joined");
    auto options = cluster_options();
    options.max_tickets_per_address = 4;
    TestNode c(redis_->url(), "c", options);
    const auto greedy = [&] { return c.peer("greedy"); };
    auto first = greedy();
    for (std::size_t i = 0; i < options.max_redirects_per_connection; ++i) {
        ASSERT_EQ(join_random(*first, 7, 16)["op"], "redirect");
    }
    ASSERT_EQ(join_random(*greedy(), 7, 16)["op"], "redirect");
    // A fresh connection from the same address finds its address's tickets used up...
    EXPECT_EQ(join_random(*greedy(), 7, 16)["reason"], "too many redirects");
    // ... while another address is sent to the room's places as before.
    auto other = std::make_unique<WirePeer>(c.port(), true, "127.0.0.2");
    other->hello("other");
    EXPECT_EQ(join_random(*other, 7, 16)["op"], "redirect");
}

TEST_F(ClusterRelayTest, WhatChangesInARoomReachesTheSharedLobby) {
    auto redis = cluster::RedisClient::connect(*cluster::RedisUrl::parse(redis_->url()));
    ASSERT_TRUE(redis);
    auto host = a_->peer("host");
    const Json created = create(*host, 20, 3);
    ASSERT_EQ(created["op"], "joined");
    // Drops the five characters of the prefix: room-7 becomes the key quorvel:room:7.
    const std::string key = "quorvel:room:" + created["room"].get<std::string>().substr(5);
    // The owner reports as it goes; the lobby follows within a moment.
    auto lobby_shows = [&](const char* field, const char* value) {
        // Polls for about 3 seconds, since reports arrive some time after the players have their
        // answers. A failed command counts as not yet.
        for (int i = 0; i < 300; ++i) {
            auto got = (*redis)->command({"HGET", key, field});
            if (got && got->text == value) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    EXPECT_TRUE(lobby_shows("active", "1"));
    EXPECT_TRUE(lobby_shows("reserved", "0"));

    const Json redirect = join_random(*b_->peer(), 20, 3);
    ASSERT_EQ(redirect["op"], "redirect");
    auto guest = a_->peer("guest");
    ASSERT_EQ(join_with(*guest, redirect)["op"], "joined");
    // The place held for the ticket has turned into a member: two members, and no reservation left
    // over that would keep a free place blocked.
    EXPECT_TRUE(lobby_shows("members", "2"));
    EXPECT_TRUE(lobby_shows("reserved", "0"));
    // Drops the connection without a leave, so the guest is no longer active but keeps a place
    // until the grace runs out.
    guest->kill();
    EXPECT_TRUE(lobby_shows("active", "1"));

    host->send({{"op", "close"}});
    host->expect("room_closed");
    EXPECT_TRUE(lobby_shows("open", "0"));
    // The room has a free place by its size, so it is the close that keeps it from being matched.
    EXPECT_EQ(join_random(*b_->peer(), 20, 3)["reason"], "no open room matches");

    // Emptied (the dropped guest's grace ends too), the room leaves the lobby.
    host->send({{"op", "leave"}});
    bool gone = false;
    // The room can go only after the guest's grace has ended too, so the key is polled for about 3
    // seconds.
    for (int i = 0; i < 300 && !gone; ++i) {
        gone = (*redis)->command({"EXISTS", key})->integer == 0;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone);
}

TEST_F(ClusterRelayTest, AReportRedisDidNotTakeIsSentAgainOnceItAnswers) {
    auto host = a_->peer("host");
    const Json created = create(*host, 50, 3);
    ASSERT_EQ(created["op"], "joined");
    auto guest = a_->peer("guest");
    ASSERT_EQ(join_random(*guest, 50, 3)["op"], "joined");
    const std::string key = "quorvel:room:" + created["room"].get<std::string>().substr(5);
    auto redis = cluster::RedisClient::connect(*cluster::RedisUrl::parse(redis_->url()));
    ASSERT_TRUE(redis);
    auto members_become = [&](const char* count) {
        for (int i = 0; i < 500; ++i) {
            auto got = (*redis)->command({"HGET", key, "members"});
            if (got && got->text == count) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    // Waits until the join has been reported, so that the pause below catches the report of the
    // leave and not this one.
    ASSERT_TRUE(members_become("2"));

    // Redis stops answering for longer than a command waits: the report of the leave fails.
    ASSERT_TRUE((*redis)->command({"CLIENT", "PAUSE", "1300", "ALL"}));
    guest->send({{"op", "leave"}});
    guest->expect("left");
    EXPECT_EQ(host->expect("player_left")["actor"], 2);
    // Nothing else happens in the room after the leave, so the count has to be put right without a
    // new change to prompt it.
    EXPECT_TRUE(members_become("1"));
}

TEST_F(ClusterRelayTest, AfterRedisLostItsDataNoNodeTouchesAnotherNodesRoomOfTheSameId) {
    // a lists nothing again by itself here, so that b can be handed the id of a's room.
    a_ = std::make_unique<TestNode>(redis_->url(), "a", cluster_options(), 60s);
    auto redis = cluster::RedisClient::connect(*cluster::RedisUrl::parse(redis_->url()));
    ASSERT_TRUE(redis);
    // Redis forgets everything; the heartbeats come back by themselves.
    auto forget = [&] {
        ASSERT_TRUE((*redis)->command({"FLUSHALL"}));
        for (int i = 0; i < 200 && (*redis)->command({"EXISTS", "quorvel:node:b"})->integer == 0;
             ++i) {
            std::this_thread::sleep_for(10ms);
        }
    };
    auto host = a_->peer("host");
    const Json first = create(*host, 30, 3);
    ASSERT_EQ(first["op"], "joined");

    // The counter starts again, but never at an id the node has had.
    forget();
    auto again = a_->peer("again");
    const Json second = create(*again, 32, 3);
    ASSERT_EQ(second["op"], "joined") << second;
    // The restarted counter would hand out the first id again, but the first room is still running
    // on a under that id, so a has to pass over it.
    EXPECT_NE(second["room"], first["room"]);

    // Another node may get the id of a's room...
    forget();
    auto b_host = b_->peer("b-host");
    const Json on_b = create(*b_host, 31, 3);
    ASSERT_EQ(on_b["op"], "joined");
    // b has created no room before in this test, so nothing keeps it from taking the counter's
    // first id, the one a's room already has.
    EXPECT_EQ(on_b["room"], first["room"]);
    // ... and a's room of that id changes and goes while b's stays listed as it is.
    host->send({{"op", "close"}});
    host->expect("room_closed");
    host->send({{"op", "leave"}});
    host->expect("left");
    // Asked on a and looking for b's mode, 31: the redirect shows that the entry is still there,
    // still open and still names b as its node.
    const Json redirect = join_random(*a_->peer(), 31, 3);
    ASSERT_EQ(redirect["op"], "redirect") << redirect;
    EXPECT_EQ(redirect["address"], b_->address());
    EXPECT_EQ(join_with(*b_->peer(), redirect)["op"], "joined");
}

TEST_F(ClusterRelayTest, ARoomSweptWhileItsNodeWasAwayIsListedAgain) {
    auto host = a_->peer("host");
    const Json created = create(*host, 40);
    ASSERT_EQ(created["op"], "joined");
    auto redis = cluster::RedisClient::connect(*cluster::RedisUrl::parse(redis_->url()));
    ASSERT_TRUE(redis);
    // What another node's sweep does to a node whose heartbeat lapsed.
    ASSERT_TRUE(cluster::SharedLobby(**redis).drop_node("a"));
    const std::string key = "quorvel:room:" + created["room"].get<std::string>().substr(5);
    bool listed = false;
    // Allows about 3 seconds, many times the 150ms recheck with which a finds that its room is
    // missing.
    for (int i = 0; i < 300 && !listed; ++i) {
        std::this_thread::sleep_for(10ms);
        listed = (*redis)->command({"EXISTS", key})->integer == 1;
    }
    ASSERT_TRUE(listed);
    // A key that exists is not enough: the room must be matched from the other node and its ticket
    // accepted by a.
    const Json redirect = join_random(*b_->peer(), 40);
    ASSERT_EQ(redirect["op"], "redirect") << redirect;
    EXPECT_EQ(join_with(*a_->peer(), redirect)["op"], "joined");
}

TEST_F(ClusterRelayTest, WithRedisLostCreatesAndRandomJoinsFailAndRunningRoomsGoOn) {
    auto host = a_->peer("host");
    // The room is filled before Redis goes, because afterwards nobody could be matched into it.
    ASSERT_EQ(create(*host, 7)["op"], "joined");
    auto guest = a_->peer("guest");
    ASSERT_EQ(join_random(*guest, 7)["op"], "joined");

    redis_->kill();
    // Creates, random joins and joins by ticket all need the lobby. Each must be answered with a
    // failure that names the cause, so that a player is not left waiting.
    const Json refused_create = create(*a_->peer(), 8);
    EXPECT_EQ(refused_create["op"], "create_failed");
    EXPECT_EQ(refused_create["reason"], "the shared lobby cannot be reached");
    const Json refused_join = join_random(*b_->peer(), 7);
    EXPECT_EQ(refused_join["op"], "join_failed");
    EXPECT_EQ(refused_join["reason"], "the shared lobby cannot be reached");
    auto late = a_->peer("late");
    late->send({{"op", "join"}, {"room", 1}, {"ticket", std::string(32, '0')}});
    // The reason differs from that for an unknown ticket: with the lobby out of reach, nothing can
    // be said about the ticket.
    EXPECT_EQ(late->expect("join_failed")["reason"], "the shared lobby cannot be reached");

    // Calls and leaves inside a running room are settled by the relay that owns it, so they work
    // with no Redis at all.
    host->send({{"op", "rpc"}, {"view", 1}, {"name", "Mark"}, {"args", {1}}});
    EXPECT_EQ(guest->expect("rpc")["from"], 1);
    guest->send({{"op", "leave"}});
    EXPECT_EQ(host->expect("player_left")["actor"], 2);
}

} // namespace
