// Two quorvel-server processes as two nodes of one cluster on a throw-away Redis: a match
// across them, and what a node killed mid-match (SIGKILL) does to its players, to the other
// node and to the lobby, then the node restarted.
#include "RedisServer.h"
#include "tests/process/ServerProcess.h"
#include "tests/rooms/WirePeer.h"
#include "tests/support/FreePort.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using rooms::test::WirePeer;

// One node: quorvel-server on a free loopback port, its log in a file.
class NodeProcess {
public:
    // Joined (with its port known) when the constructor returns, unless told not to wait.
    enum class Wait { Joined, Nothing };
    NodeProcess(const std::filesystem::path& dir, const std::string& id,
                const std::string& redis_url, Wait wait = Wait::Joined)
        : process_(QUORVEL_SERVER_BINARY,
                   {"--listen", "127.0.0.1:0", "--db", (dir / (id + ".db")).string(),
                    "--remote-config", (dir / "remote-config.json").string(), "--redis", redis_url,
                    "--node-id", id, "--heartbeat-ttl-ms", "600"},
                   dir / (id + "-" + std::to_string(++runs_) + ".log")) {
        if (wait == Wait::Joined) {
            EXPECT_TRUE(await_joined()) << process_.log_tail();
        }
    }
    // Whether it joined the cluster; its port is then known.
    bool await_joined() { return process_.await_ready("cluster-joined"); }
    // Whether the line turns up in the log.
    bool await(const std::string& text) const { return process_.await_log(text); }
    void kill() { process_.kill(); }
    unsigned short port() const { return process_.port(); }
    std::string address() const { return process_.address(); }
    std::unique_ptr<WirePeer> peer(const std::string& nick) const {
        auto p = std::make_unique<WirePeer>(port());
        p->hello(nick);
        return p;
    }

private:
    static inline int runs_ = 0;
    testing_support::ServerProcess process_;
};

Json create(WirePeer& p, int game_mode) {
    p.send({{"op", "create"},
            {"max_players", 2},
            {"props", {{"GameMode", game_mode}}},
            {"lobby", {"GameMode"}}});
    return p.expect_one_of({"joined", "create_failed"});
}

Json join_random(WirePeer& p, int game_mode) {
    p.send({{"op", "join_random"}, {"filter", {{"GameMode", game_mode}}}, {"max_players", 2}});
    return p.expect_one_of({"joined", "redirect", "join_failed"});
}

// The random join made on `asked`, followed to wherever it is sent.
std::unique_ptr<WirePeer> join_anywhere(const NodeProcess& asked, int game_mode,
                                        const std::string& nick, Json& answer) {
    auto p = asked.peer(nick);
    answer = join_random(*p, game_mode);
    if (answer["op"] != "redirect") {
        return p;
    }
    const std::string address = answer["address"];
    auto there = std::make_unique<WirePeer>(
        static_cast<unsigned short>(std::stoi(address.substr(address.rfind(':') + 1))));
    there->hello(nick);
    there->send({{"op", "join"}, {"room", answer["room"]}, {"ticket", answer["ticket"]}});
    answer = there->expect_one_of({"joined", "join_failed"});
    return there;
}

void call(WirePeer& from, int value) {
    from.send({{"op", "rpc"}, {"view", 1}, {"name", "Mark"}, {"args", {value}}});
}

class ClusterProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cluster::testing::RedisServer::available()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        }
        char pattern[] = "/tmp/quorvel-nodes-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ / "remote-config.json") << "{}";
        redis_ = std::make_unique<cluster::testing::RedisServer>();
        ASSERT_TRUE(redis_->running());
    }
    void TearDown() override {
        redis_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    std::unique_ptr<cluster::testing::RedisServer> redis_;
};

TEST_F(ClusterProcessTest, AKilledNodeTakesItsMatchWithItWhileTheOtherNodeGoesOnAndItRejoins) {
    auto a = std::make_unique<NodeProcess>(dir_, "a", redis_->url());
    NodeProcess b(dir_, "b", redis_->url());
    ASSERT_NE(a->port(), 0) << "node a did not start";
    ASSERT_NE(b.port(), 0) << "node b did not start";

    // A match across the nodes: created on a, joined from b by a redirect.
    auto host = a->peer("host");
    ASSERT_EQ(create(*host, 11)["op"], "joined");
    Json answer;
    auto guest = join_anywhere(b, 11, "guest", answer);
    ASSERT_EQ(answer["op"], "joined") << answer;
    call(*guest, 1);
    EXPECT_EQ(host->expect("rpc")["from"], 2);
    // A match on b, and a room on a still waiting for a player.
    auto b_host = b.peer("b-host");
    ASSERT_EQ(create(*b_host, 12)["op"], "joined");
    auto b_guest = b.peer("b-guest");
    ASSERT_EQ(join_random(*b_guest, 12)["op"], "joined");
    auto waiting = a->peer("waiting");
    ASSERT_EQ(create(*waiting, 13)["op"], "joined");

    a->kill();
    // The players on a see their connection end, with no closing handshake.
    EXPECT_EQ(host->wait_closed().first, 0);
    EXPECT_EQ(guest->wait_closed().first, 0);
    // b's match goes on.
    call(*b_host, 2);
    EXPECT_EQ(b_guest->expect("rpc")["args"][0], 2);
    // Once a's heartbeat has expired b sweeps its rooms, and none of them is matched again.
    ASSERT_TRUE(b.await(R"("event":"cluster-node-gone","node":"a")"));
    EXPECT_EQ(join_random(*b.peer("late"), 13)["reason"], "no open room matches");
    call(*b_guest, 3);
    EXPECT_EQ(b_host->expect("rpc")["args"][0], 3);

    // Restarted, a is matched again, at its new address.
    a = std::make_unique<NodeProcess>(dir_, "a", redis_->url());
    ASSERT_NE(a->port(), 0) << "node a did not start again";
    auto again = a->peer("again");
    ASSERT_EQ(create(*again, 14)["op"], "joined");
    auto from_b = b.peer("from-b");
    const Json redirect = join_random(*from_b, 14);
    ASSERT_EQ(redirect["op"], "redirect") << redirect;
    EXPECT_EQ(redirect["address"], a->address());
    auto back = join_anywhere(b, 13, "back", answer);
    EXPECT_EQ(answer["reason"], "no open room matches"); // the old room stays gone
}

TEST_F(ClusterProcessTest, ANodeStartedBeforeItsRedisWaitsForItAndJoins) {
    redis_.reset(); // this test's Redis starts after the node
    const int port = quorvel_test::free_loopback_port();
    NodeProcess early(dir_, "early", "redis://127.0.0.1:" + std::to_string(port),
                      NodeProcess::Wait::Nothing);
    ASSERT_TRUE(early.await("\"event\":\"redis-waiting\""));
    cluster::testing::RedisServer late(port);
    ASSERT_TRUE(late.running());
    ASSERT_TRUE(early.await_joined());
    NodeProcess other(dir_, "other", late.url());
    ASSERT_NE(other.port(), 0);
    // Both in one cluster: a room made on one is found from the other.
    auto host = early.peer("host");
    ASSERT_EQ(create(*host, 7)["op"], "joined");
    Json answer;
    auto guest = join_anywhere(other, 7, "guest", answer);
    EXPECT_EQ(answer["op"], "joined") << answer.dump();
}

} // namespace
