#include "server/cluster/SharedLobby.h"

#include "RedisServer.h"
#include "server/cluster/NodeRegistry.h"
#include "server/cluster/SharedFetchThrottle.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using cluster::NodeRegistry;
using cluster::RedisClient;
using cluster::RedisUrl;
using cluster::SharedLobby;

namespace {

// Two nodes on one throw-away Redis, each with its own connection as in production.
class SharedLobbyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (cluster::testing::RedisServer::available()) {
            server_ = new cluster::testing::RedisServer();
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_) {
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        }
        ASSERT_TRUE(server_->running());
        a_ = connect();
        b_ = connect();
        ASSERT_TRUE(a_->command({"FLUSHALL"}));
    }

    static std::unique_ptr<RedisClient> connect() {
        auto client = RedisClient::connect(*RedisUrl::parse(server_->url()));
        EXPECT_TRUE(client) << client.error();
        return client ? std::move(client.value()) : nullptr;
    }

    // A room of `node` with its creator in it, as the owner reports it.
    std::uint64_t open_room(SharedLobby& lobby, const std::string& node, int max_players,
                            services::RoomProperties listed = {}) {
        auto id = lobby.add(node, "1.0", max_players, listed);
        EXPECT_TRUE(id) << id.error();
        EXPECT_TRUE(lobby.update(*id, 1, 1, true, 1));
        return *id;
    }

    static cluster::testing::RedisServer* server_;
    std::unique_ptr<RedisClient> a_, b_;
};

cluster::testing::RedisServer* SharedLobbyTest::server_ = nullptr;

TEST_F(SharedLobbyTest, RandomJoinFindsTheOldestMatchingRoomOfAnyNode) {
    SharedLobby on_a(*a_), on_b(*b_);
    NodeRegistry node_a(*a_, "a", "127.0.0.1:1001", 5s), node_b(*b_, "b", "127.0.0.1:1002", 5s);
    ASSERT_TRUE(node_a.join(on_a));
    ASSERT_TRUE(node_b.join(on_b));
    const auto small = open_room(on_b, "b", 2, {{"BoardSize", 3}});
    const auto big = open_room(on_a, "a", 2, {{"BoardSize", 7}});
    const auto later_big = open_room(on_b, "b", 2, {{"BoardSize", 7}});
    ASSERT_NE(small, big);

    auto place = on_b.reserve_random({{"BoardSize", 7}}, 2, "1.0");
    ASSERT_TRUE(place) << place.error();
    ASSERT_TRUE(place->has_value());
    EXPECT_EQ((*place)->room, big);
    EXPECT_EQ((*place)->node, "a");
    EXPECT_EQ(*on_b.owner(big), std::optional<std::string>("a"));
    EXPECT_EQ(*node_b.address_of("a"), std::optional<std::string>("127.0.0.1:1001"));

    // The big room is full with that reservation: the next one goes to the later room.
    auto next = on_a.reserve_random({{"BoardSize", 7}}, 2, "1.0");
    ASSERT_TRUE(next && next->has_value());
    EXPECT_EQ((*next)->room, later_big);
    // Nothing matches another version, another size or a property no room has.
    EXPECT_FALSE(on_a.reserve_random({}, 2, "2.0")->has_value());
    EXPECT_FALSE(on_a.reserve_random({}, 4, "1.0")->has_value());
    EXPECT_FALSE(on_a.reserve_random({{"Level", 1}}, 2, "1.0")->has_value());
    // A cancelled reservation frees the place again.
    ASSERT_TRUE(on_a.cancel_reservation(big));
    EXPECT_EQ((*on_a.reserve_random({{"BoardSize", 7}}, 2, "1.0"))->room, big);
}

TEST_F(SharedLobbyTest, ReservationsFromManyConnectionsAtOnceNeverOverfillARoom) {
    SharedLobby lobby(*a_);
    NodeRegistry node(*a_, "a", "127.0.0.1:1001", 5s);
    ASSERT_TRUE(node.join(lobby));
    open_room(lobby, "a", 4);
    std::atomic<int> placed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            auto client = connect();
            SharedLobby mine(*client);
            if (auto place = mine.reserve_random({}, 0, "1.0"); place && place->has_value()) {
                ++placed;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(placed.load(), 3);
}

TEST_F(SharedLobbyTest, RoomsOfADeadNodeAreNeverMatchedAndASweepDropsThem) {
    SharedLobby on_a(*a_), on_b(*b_);
    NodeRegistry node_a(*a_, "a", "127.0.0.1:1001", 5s), node_b(*b_, "b", "127.0.0.1:1002", 5s);
    ASSERT_TRUE(node_a.join(on_a));
    ASSERT_TRUE(node_b.join(on_b));
    const auto on_dead = open_room(on_a, "a", 2);
    const auto on_live = open_room(on_b, "b", 2);

    // Node a dies: its heartbeat expiring is what the others see.
    ASSERT_TRUE(a_->command({"PEXPIRE", "quorvel:node:a", "1"}));
    auto address = node_b.address_of("a");
    for (int i = 0; i < 200 && address && address->has_value(); ++i) {
        std::this_thread::sleep_for(5ms);
        address = node_b.address_of("a");
    }
    ASSERT_FALSE(address->has_value());

    auto place = on_b.reserve_random({}, 2, "1.0");
    ASSERT_TRUE(place && place->has_value());
    EXPECT_EQ((*place)->room, on_live);
    auto dead = node_b.sweep(on_b);
    ASSERT_TRUE(dead);
    EXPECT_EQ(*dead, std::vector<std::string>{"a"});
    EXPECT_FALSE(on_b.owner(on_dead)->has_value());
    EXPECT_TRUE(on_b.owner(on_live)->has_value());
}

TEST_F(SharedLobbyTest, ARestartedNodeDropsWhatItsPreviousRunLeftListed) {
    SharedLobby lobby(*a_);
    NodeRegistry first(*a_, "a", "127.0.0.1:1001", 5s);
    ASSERT_TRUE(first.join(lobby));
    const auto stale = open_room(lobby, "a", 2);
    NodeRegistry again(*a_, "a", "127.0.0.1:1001", 5s);
    ASSERT_TRUE(again.join(lobby));
    EXPECT_FALSE(lobby.owner(stale)->has_value());
    EXPECT_TRUE(again.address_of("a")->has_value());
    const auto fresh = open_room(lobby, "a", 2);
    EXPECT_GT(fresh, stale); // ids are never reused across restarts
}

TEST_F(SharedLobbyTest, EmptyRoomIsUnlistedUnlessSomeoneIsOnTheWayIn) {
    SharedLobby lobby(*a_);
    NodeRegistry node(*a_, "a", "127.0.0.1:1001", 5s);
    ASSERT_TRUE(node.join(lobby));
    const auto room = open_room(lobby, "a", 2);
    ASSERT_TRUE(lobby.reserve_random({}, 2, "1.0")->has_value());
    EXPECT_FALSE(*lobby.remove_if_unreserved(room));
    ASSERT_TRUE(lobby.cancel_reservation(room));
    EXPECT_TRUE(*lobby.remove_if_unreserved(room));
    EXPECT_FALSE(lobby.owner(room)->has_value());
    EXPECT_TRUE(*lobby.remove_if_unreserved(room)); // already gone
}

TEST_F(SharedLobbyTest, FetchesAreCountedAcrossNodesAsOneWindow) {
    cluster::SharedFetchThrottle on_a(connect(), "a"), on_b(connect(), "b");
    const server::WindowRule rule{2, 1000};
    using Until = std::optional<std::int64_t>;
    EXPECT_EQ(*on_a.admit("user:u1", 10'000, rule), Until{});
    EXPECT_EQ(*on_b.admit("user:u1", 10'100, rule), Until{});
    EXPECT_EQ(*on_a.admit("user:u1", 10'200, rule), Until{11'000}); // refused: not counted
    EXPECT_EQ(*on_b.admit("user:u2", 10'200, rule), Until{});       // another caller
    EXPECT_EQ(*on_b.admit("user:u1", 11'000, rule), Until{});       // the first one left
    EXPECT_EQ(*on_a.admit("user:u1", 11'050, rule), Until{11'100});
}

TEST_F(SharedLobbyTest, LostRedisFailsLobbyOperationsCleanly) {
    SharedLobby lobby(*a_);
    NodeRegistry node(*a_, "a", "127.0.0.1:1001", 5s);
    ASSERT_TRUE(node.join(lobby));
    // Stops the suite's server: this is the last use of it.
    server_->kill();
    EXPECT_FALSE(lobby.add("a", "1.0", 2, {}));
    EXPECT_FALSE(lobby.reserve_random({}, 2, "1.0"));
    EXPECT_FALSE(node.beat());
    EXPECT_FALSE(node.sweep(lobby));
}

} // namespace
