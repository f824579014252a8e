// The rooms client against two real relays that are nodes of one cluster on a throw-away
// Redis: what the game sees of a random join sent to the other node, and of a drop there.
#include "platform/engine/Engine.h"
#include "platform/net/rooms/RoomsClient.h"
#include "server/cluster/ClusterNode.h"
#include "server/cluster/RelayLobby.h"
#include "server/rooms/Room.h"
#include "tests/cluster/RedisServer.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/support/StepUntil.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rooms::test {
namespace {

using namespace std::chrono_literals;

// One node: a relay on a free loopback port in the cluster under `id`, as quorvel-server
// runs it.
class ClusterNodeRelay {
public:
    // The relay member is built before this body runs, so its port is already known when address()
    // is passed to the node.
    ClusterNodeRelay(const std::string& redis_url, const std::string& id) {
        auto node = cluster::ClusterNode::start({redis_url, id, address(), 600ms});
        // The lobby gets a Redis connection of its own, apart from the node. The parsed URL is
        // dereferenced unchecked, so the caller has to pass a valid one.
        auto redis = cluster::RedisClient::connect(*cluster::RedisUrl::parse(redis_url));
        // A fatal assertion returns from its function and cannot be used in a constructor. If
        // either part fails, the test is marked as failed and the relay stays outside the cluster.
        EXPECT_TRUE(node && redis);
        if (node && redis) {
            node_ = std::move(node.value());
            // The lobby must carry the same id the node was started under.
            relay_.server().set_cluster(
                std::make_shared<cluster::RelayLobby>(std::move(redis.value()), id));
        }
    }
    unsigned short port() const { return relay_.port(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(relay_.port()); }

private:
    std::unique_ptr<cluster::ClusterNode> node_; // outlives the relay, as in the server
    RoomsTestServer relay_;
};

class Lines final : public services::RoomsListener {
public:
    std::vector<std::string> lines;
    bool saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    void on_connected_to_master() override { lines.push_back("connected"); }
    void on_disconnected(const std::string&) override { lines.push_back("disconnected"); }
    void on_joined_room() override { lines.push_back("joined"); }
    void on_left_room() override { lines.push_back("left"); }
    void on_join_random_failed(const std::string& r) override { lines.push_back("failed: " + r); }
    void on_player_entered_room(const services::RoomPlayer& p) override {
        lines.push_back("entered " + std::to_string(p.actor_number));
    }
    void on_player_inactive(const services::RoomPlayer& p) override {
        lines.push_back("inactive " + std::to_string(p.actor_number));
    }
    void on_player_returned(const services::RoomPlayer& p) override {
        lines.push_back("returned " + std::to_string(p.actor_number));
    }
};

// Members are destroyed in reverse order, so both relays stop while Redis is still running, and
// the engine goes last. Clients are locals of the test body and are gone before any of these.
class ClusterClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cluster::testing::RedisServer::available()) {
            // Skipping in SetUp also skips the test body, so the null pointers left here are not
            // used.
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        }
        redis_ = std::make_unique<cluster::testing::RedisServer>();
        ASSERT_TRUE(redis_->running());
        a_ = std::make_unique<ClusterNodeRelay>(redis_->url(), "a");
        b_ = std::make_unique<ClusterNodeRelay>(redis_->url(), "b");
    }

    // Waits with the engine's main queue for at most 5 s, and returns false if the condition did
    // not come true.
    bool pump_until(const std::function<bool()>& done) {
        return quorvel_test::pump_until(*engine_.main_queue(), done, 5s);
    }

    std::unique_ptr<RoomsClient> client(unsigned short port, Lines& lines) {
        RoomsClientOptions options;
        options.port = port;
        options.ping_interval = 200ms;
        options.handshake_timeout = 1000ms;
        auto c = std::make_unique<RoomsClient>(options);
        // Added before connect, so that "connected" is in the log too. The client is handed a
        // plain pointer, so the Lines object has to outlive it; the test declares its Lines first
        // for that reason.
        c->add_listener(&lines);
        services::RoomsSettings settings;
        settings.send_rate = 0;
        c->connect(settings);
        // Not fatal, because this function returns a value: on a timeout the test is marked as
        // failed and the client is returned anyway.
        EXPECT_TRUE(pump_until([&] { return c->is_connected_and_ready(); }));
        return c;
    }

    engine::Engine engine_;
    std::unique_ptr<cluster::testing::RedisServer> redis_;
    std::unique_ptr<ClusterNodeRelay> a_, b_;
};

TEST_F(ClusterClientTest, APlayerSentToTheRoomsNodePlaysThereAndRejoinsThereAfterADrop) {
    Lines ann_lines;
    Lines bob_lines;
    auto ann = client(a_->port(), ann_lines);
    // The room takes two players and lists GameMode for the lobby. Bob's filter and maximum below
    // have to agree with both to find it.
    ann->create_room({2, {{"GameMode", 1}}, {"GameMode"}});
    ASSERT_TRUE(pump_until([&] { return ann->in_room(); }));
    auto bob = client(b_->port(), bob_lines);
    bob->join_random_room({{"GameMode", 1}}, 2);
    // The two sides learn of the join independently, so the wait covers both before either log is
    // read.
    ASSERT_TRUE(pump_until([&] { return bob->in_room() && ann_lines.saw("entered 2"); }));
    // An exact match of the whole log: Bob was connected to node b and ended up in a room on node
    // a, yet the game saw no "disconnected" and no second "connected".
    EXPECT_EQ(bob_lines.lines, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(bob->room()->name, ann->room()->name);
    EXPECT_EQ(bob->local_actor_number(), 2);

    std::vector<int> heard_by_ann;
    // Bound before Bob calls, so that the call finds a handler at Ann's end.
    ann->bind_call(1, "Mark",
                   [&](const services::RoomCall& call) { heard_by_ann.push_back(call.sender); });
    bob->call_all(1, "Mark", {3});
    ASSERT_TRUE(pump_until([&] { return !heard_by_ann.empty(); }));
    EXPECT_EQ(heard_by_ann.front(), 2);

    // The room lives on node a: the place kept there is taken back from there.
    bob->drop_connection();
    // Waiting for Ann's notice makes sure the relay has registered the drop and marked the place
    // as kept before Bob asks for it back.
    ASSERT_TRUE(pump_until([&] { return ann_lines.saw("inactive 2"); }));
    ASSERT_TRUE(pump_until([&] { return bob_lines.saw("disconnected"); }));
    bob->rejoin_last_room();
    // "returned 2" can only come from the rejoin, whereas "entered 2" is already in the log from
    // the first join.
    ASSERT_TRUE(pump_until([&] { return bob->in_room() && ann_lines.saw("returned 2"); }));
    EXPECT_EQ(bob->local_actor_number(), 2);
    // Without the clear, the wait below would be satisfied by the call from before the drop.
    heard_by_ann.clear();
    bob->call_all(1, "Mark", {4});
    ASSERT_TRUE(pump_until([&] { return !heard_by_ann.empty(); }));
}

// Two players on two nodes who make a room each at the same instant, and look for a room that
// waited longer as a player waiting alone does: the one in the younger room is sent to the older
// room's node and joins there, the other stays. A node lists its rooms' members in the shared
// lobby a moment after they arrive, so a look can come too early and the players look again.
TEST_F(ClusterClientTest, TwoPlayersWhoMakeARoomOnTwoNodesAtTheSameInstantMeetInTheOlderOne) {
    Lines ann_lines;
    Lines bob_lines;
    auto ann = client(a_->port(), ann_lines);
    auto bob = client(b_->port(), bob_lines);
    const services::RoomProperties mode{{"GameMode", 2}};
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ann_lines.lines.clear();
        bob_lines.lines.clear();
        ann->create_room({2, mode, {"GameMode"}});
        bob->create_room({2, mode, {"GameMode"}});
        ASSERT_TRUE(pump_until([&] { return ann->in_room() && bob->in_room(); }));
        const bool ann_older = *Room::id_of(ann->room()->name) < *Room::id_of(bob->room()->name);
        RoomsClient& stays = ann_older ? *ann : *bob;
        RoomsClient& moves = ann_older ? *bob : *ann;
        Lines& moves_lines = ann_older ? bob_lines : ann_lines;
        const std::string older = stays.room()->name;
        auto met = [&] {
            return moves.in_room() && moves.room()->name == older && stays.players().size() == 2;
        };
        int looks = 0;
        while (!met() && looks < 5) {
            ++looks;
            const auto answers = [&](const Lines& l) {
                return std::count_if(l.lines.begin(), l.lines.end(), [](const std::string& s) {
                    return s == "joined" || s.rfind("failed: ", 0) == 0;
                });
            };
            const auto ann_before = answers(ann_lines);
            const auto bob_before = answers(bob_lines);
            ann->move_to_older_room(mode, 2);
            bob->move_to_older_room(mode, 2);
            ASSERT_TRUE(pump_until([&] {
                return answers(ann_lines) > ann_before && answers(bob_lines) > bob_before;
            }));
            ASSERT_TRUE(pump_until([&] { return met() || (stays.in_room() && moves.in_room()); }));
        }
        ASSERT_TRUE(pump_until(met)) << "after " << looks << " looks";
        EXPECT_EQ(stays.room()->name, older);
        EXPECT_EQ(std::count(moves_lines.lines.begin(), moves_lines.lines.end(), "left"), 1);
        ann->leave_room();
        bob->leave_room();
        ASSERT_TRUE(pump_until([&] { return !ann->in_room() && !bob->in_room(); }));
    }
}

} // namespace
} // namespace rooms::test
