// The relay with its rooms spread over several threads: connections land on the shard with the
// fewest (in turn while they are even), and move to the shard of the room they join.
#include "tests/rooms/RoomsTestServer.h"
#include "tests/rooms/WirePeer.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace rooms::test {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int shards = 3;

class ShardedRoomsTest : public ::testing::Test {
protected:
    explicit ShardedRoomsTest(RoomServerOptions options = RoomsTestServer::fast_options(),
                              int shard_count = shards)
        : server_(std::move(options), shard_count) {}

    // Each new peer lands on the shard with the fewest connections, looking from the next one
    // in turn: while nobody has moved, the n-th on shard n % shards.
    std::unique_ptr<WirePeer> peer(const std::string& nick = "peer") {
        auto p = std::make_unique<WirePeer>(server_.port());
        p->hello(nick);
        return p;
    }

    static Json create(WirePeer& p, int max_players, int game_mode = 0) {
        p.send({{"op", "create"},
                {"max_players", max_players},
                {"props", {{"GameMode", game_mode}}},
                {"lobby", {"GameMode"}}});
        return p.expect("joined");
    }

    static void join_random(WirePeer& p, int max_players, int game_mode = 0) {
        p.send({{"op", "join_random"},
                {"filter", {{"GameMode", game_mode}}},
                {"max_players", max_players}});
    }

    static Json call_frame(int seq) {
        return {{"op", "rpc"}, {"view", 1}, {"name", "Seq"}, {"args", {seq}}};
    }
    static void call(WirePeer& p, int seq) { p.send(call_frame(seq)); }
    // `first`, then `calls` calls, all in one write.
    static void send_with_calls(WirePeer& p, const Json& first, int calls) {
        std::vector<Json> frames{first};
        for (int seq = 0; seq < calls; ++seq) {
            frames.push_back(call_frame(seq));
        }
        p.send_together(frames);
    }

    static bool becomes(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }

    static void expect_calls(WirePeer& p, int from, int count, const char* what) {
        for (int seq = 0; seq < count; ++seq) {
            const Json got = p.expect("rpc");
            ASSERT_EQ(got["args"][0], seq) << what;
            ASSERT_EQ(got["from"], from) << what;
        }
    }

    RoomsTestServer server_;
};

TEST_F(ShardedRoomsTest, JoinsReachRoomsOnOtherShardsAndCallsSentRightAfterKeepTheirOrder) {
    constexpr int calls = 200;
    auto host = peer("host"); // shard 0
    create(*host, 3);
    // Shards 1 and 2: each sends its calls in the join's write, so they are read ahead on
    // the old shard and handed over with the connection.
    std::vector<std::unique_ptr<WirePeer>> guests;
    for (int i = 0; i < 2; ++i) {
        guests.push_back(peer("guest"));
        send_with_calls(*guests.back(),
                        {{"op", "join_random"}, {"filter", {{"GameMode", 0}}}, {"max_players", 3}},
                        calls);
        EXPECT_EQ(guests.back()->expect("joined")["actor"], i + 2);
        EXPECT_EQ(host->expect("player_entered")["actor"], i + 2);
        expect_calls(*host, i + 2, calls, "guest's calls at the host");
    }
    expect_calls(*guests[0], 3, calls, "the other guest's calls");
    for (int seq = 0; seq < calls; ++seq) {
        call(*host, seq);
    }
    for (auto& guest : guests) {
        expect_calls(*guest, 1, calls, "host's calls at a guest");
    }
    EXPECT_EQ(server_.server().connection_count(), 3U);
}

// Joins from every shard at once race for the last places of one room.
TEST_F(ShardedRoomsTest, ConcurrentJoinsFromAllShardsNeverOverfillARoom) {
    constexpr int places = 4;
    constexpr int joiners = 12;
    for (int round = 0; round < 3; ++round) {
        auto host = peer("host");
        create(*host, places, round + 1);
        std::vector<std::unique_ptr<WirePeer>> crowd;
        for (int i = 0; i < joiners; ++i) {
            crowd.push_back(peer());
        }
        for (auto& p : crowd) {
            join_random(*p, places, round + 1);
        }
        std::vector<WirePeer*> joined;
        for (auto& p : crowd) {
            const Json frame = p->expect_one_of({"joined", "join_failed"});
            if (frame["op"] == "joined") {
                joined.push_back(p.get());
                EXPECT_LE(frame["members"].size(), static_cast<std::size_t>(places));
            }
        }
        ASSERT_EQ(joined.size(), static_cast<std::size_t>(places - 1)) << "round " << round;
        for (int i = 0; i < places - 1; ++i) {
            host->expect("player_entered");
        }
        // Every join was answered before this call went: one more entry would come before it.
        joined.front()->send(
            {{"op", "rpc"}, {"view", 1}, {"name", "Marker"}, {"args", Json::array()}});
        EXPECT_EQ(host->expect_one_of({"player_entered", "rpc"})["op"], "rpc") << "round " << round;
    }
}

TEST_F(ShardedRoomsTest, MasterSwitchCloseAndRejoinWorkForMembersThatMoved) {
    auto host = peer("host"); // shard 0: the room's
    create(*host, 3);
    auto second = peer("second"); // shard 1
    join_random(*second, 3);
    second->expect("joined");
    auto third = peer("third"); // shard 2
    join_random(*third, 3);
    const Json place = third->expect("joined");

    host->send({{"op", "leave"}});
    EXPECT_EQ(second->expect("master_switched")["master"], 2);
    EXPECT_EQ(third->expect("master_switched")["master"], 2);
    second->send({{"op", "close"}});
    third->expect("room_closed");
    auto late = peer(); // shard 1 (the host's connection counts still: it only left the room)
    join_random(*late, 3);
    EXPECT_EQ(late->expect("join_failed")["reason"], "no open room matches");

    third->kill();
    EXPECT_EQ(second->expect("player_inactive")["actor"], 3);
    for (int seq = 0; seq < 5; ++seq) {
        call(*second, seq);
    }
    auto back = peer("third"); // shard 2, the room on shard 0
    send_with_calls(
        *back, {{"op", "rejoin"}, {"room", place["room"]}, {"actor", 3}, {"token", place["token"]}},
        5);
    EXPECT_EQ(back->expect("joined")["actor"], 3);
    expect_calls(*back, 2, 5, "calls kept for the dropped member");
    EXPECT_EQ(second->expect("player_returned")["actor"], 3);
    expect_calls(*second, 3, 5, "calls sent after the rejoin");

    auto thief = peer();
    thief->send({{"op", "rejoin"}, {"room", place["room"]}, {"actor", 3}, {"token", "guess"}});
    EXPECT_EQ(thief->expect("rejoin_failed")["reason"], "no such place");
    thief->send({{"op", "rejoin"}, {"room", "room-999"}, {"actor", 1}, {"token", "x"}});
    EXPECT_EQ(thief->expect("rejoin_failed")["reason"], "no such place");
}

class ShardPlacementTest : public ShardedRoomsTest {
protected:
    ShardPlacementTest() : ShardedRoomsTest(RoomsTestServer::fast_options(), 4) {}
};

// Clients that connect in pairs, one creating and the other joining, must not put every room
// on every other shard (as strict turns would with an even number of shards); and each
// shard's count comes back to zero as its connections move on and end.
TEST_F(ShardPlacementTest, RoomsOfClientsConnectingInPairsSpreadOverTheShards) {
    constexpr int pairs = 8;
    std::vector<std::unique_ptr<WirePeer>> peers;
    for (int i = 0; i < pairs; ++i) {
        auto creator = peer("creator");
        auto joiner = peer("joiner");
        create(*creator, 2, 7);
        join_random(*joiner, 2, 7);
        joiner->expect("joined");
        creator->expect("player_entered");
        peers.push_back(std::move(creator));
        peers.push_back(std::move(joiner));
    }
    EXPECT_EQ(server_.server().shard_connections(), std::vector<std::size_t>(4, 2 * pairs / 4));
    peers.clear();
    EXPECT_TRUE(becomes(
        [&] { return server_.server().shard_connections() == std::vector<std::size_t>(4, 0); }));
}

class ShardPackingTest : public ShardedRoomsTest {
protected:
    static constexpr std::size_t capacity = 4;
    static RoomServerOptions packing_options() {
        auto options = RoomsTestServer::fast_options();
        options.shard_capacity = capacity;
        return options;
    }
    ShardPackingTest() : ShardedRoomsTest(packing_options(), 3) {}

    using Peers = std::vector<std::unique_ptr<WirePeer>>;
    // A creator and a joiner in a room of two, calling each other.
    void pair_up(Peers& peers) {
        auto creator = peer("creator");
        auto joiner = peer("joiner");
        create(*creator, 2, 5);
        join_random(*joiner, 2, 5);
        joiner->expect("joined");
        creator->expect("player_entered");
        call(*creator, 1);
        EXPECT_EQ(joiner->expect("rpc")["args"][0], 1);
        peers.push_back(std::move(creator));
        peers.push_back(std::move(joiner));
    }
    bool shards_hold(const std::vector<std::size_t>& counts) {
        return becomes([&] { return server_.server().shard_connections() == counts; });
    }
};

// New connections fill the first shard with room, so a light load keeps the other shards
// asleep; a shard that empties takes the next connections again.
TEST_F(ShardPackingTest, ConnectionsFillTheFewestShardsThatHaveRoom) {
    Peers first;
    pair_up(first);
    pair_up(first);
    EXPECT_TRUE(shards_hold({4, 0, 0}));
    Peers second;
    pair_up(second);
    EXPECT_TRUE(shards_hold({4, 2, 0}));
    first.clear();
    EXPECT_TRUE(shards_hold({0, 2, 0}));
    pair_up(second);
    EXPECT_TRUE(shards_hold({2, 2, 0}));
    for (int i = 0; i < 4; ++i) {
        pair_up(second);
    }
    EXPECT_TRUE(shards_hold({4, 4, 4}));
    // Past every shard's capacity, the one with the fewest: the creator's, where its joiner
    // moves.
    pair_up(second);
    const auto counts = server_.server().shard_connections();
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 14U);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 6U);
}

// Queues so large that only the stall timeout ends a reader's backlog.
class ShardedBacklogTest : public ShardedRoomsTest {
protected:
    static RoomServerOptions backlog_options(std::chrono::milliseconds stall) {
        auto options = RoomsTestServer::fast_options();
        options.ping_interval = 5s;
        options.flow_pause_bytes = 32 * 1024 * 1024;
        options.max_queued_bytes = 64 * 1024 * 1024;
        options.flow_stall_timeout = stall;
        return options;
    }
    explicit ShardedBacklogTest(std::chrono::milliseconds stall = 300ms)
        : ShardedRoomsTest(backlog_options(stall)) {}

    // Rooms on shards 0 and 2; the stalled peer, in the first, has a backlog the sockets'
    // buffers cannot hold when it leaves and joins the second.
    void stall_then_move() {
        create(*host_, 2, 1);
        join_random(*stalled_, 2, 1);
        stalled_->expect("joined");
        create(*other_, 2, 2);
        stalled_->pause_reading();
        const std::string payload(60 * 1024, 'x');
        for (int seq = 0; seq < flood; ++seq) {
            host_->send({{"op", "rpc"}, {"view", 1}, {"name", "Flood"}, {"args", {seq, payload}}});
        }
        ASSERT_TRUE(becomes([&] { return server_.server().peak_queued_bytes() > 1024 * 1024; }));
        stalled_->send({{"op", "leave"}});
        join_random(*stalled_, 2, 2);
    }

    static constexpr int flood = 300;               // far beyond what the sockets' buffers hold
    std::unique_ptr<WirePeer> host_ = peer("host"); // shard 0
    std::unique_ptr<WirePeer> stalled_ = peer("stalled"); // shard 1, moves to 0, then 2
    std::unique_ptr<WirePeer> other_ = peer("other");     // shard 2
};

// A connection moves once its write in flight is done; a client that reads nothing must not
// keep its reserved place, and so the room, for ever.
TEST_F(ShardedBacklogTest, MoveOfAClientThatReadsNothingEndsAndGivesUpThePlace) {
    stall_then_move();
    EXPECT_TRUE(becomes([&] { return server_.server().connection_count() == 2; })) << "hung up on";
    auto fresh = peer("fresh");
    join_random(*fresh, 2, 2);
    EXPECT_EQ(fresh->expect("joined")["actor"], 2) << "the place was given up";
}

class ShardedBacklogReadTest : public ShardedBacklogTest {
protected:
    ShardedBacklogReadTest() : ShardedBacklogTest(10s) {}
};

// What was queued for the client and not yet written moves with it, ahead of the join.
TEST_F(ShardedBacklogReadTest, FramesNotYetWrittenMoveWithTheConnectionInOrder) {
    stall_then_move();
    stalled_->resume_reading();
    int next = 0;
    for (;;) {
        const Json frame = stalled_->expect_one_of({"rpc", "left"});
        if (frame["op"] == "left") {
            break;
        }
        ASSERT_EQ(frame["args"][0], next++) << "nothing lost or reordered";
    }
    EXPECT_GT(next, 0);
    EXPECT_EQ(stalled_->expect("joined")["actor"], 2);
    other_->send({{"op", "rpc"}, {"view", 1}, {"name", "Hi"}, {"args", {1}}});
    EXPECT_EQ(stalled_->expect("rpc")["name"], "Hi");
    EXPECT_EQ(server_.server().connection_count(), 3U);
}

} // namespace
} // namespace rooms::test
