// The client against the real server: what the game sees through the rooms interface, on the
// main thread.
#include "platform/net/rooms/RoomsClient.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/rooms/NodeAddress.h"
#include "server/rooms/Room.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/rooms/ScriptedNode.h"
#include "tests/support/StepUntil.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <tuple>

namespace rooms::test {
namespace {

using namespace std::chrono_literals;
using services::RoomPlayer;
using services::RoomValue;

// Writes every notification as a line, so a test can wait for one and check the order.
class Recorder final : public services::RoomsListener {
public:
    std::vector<std::string> lines;
    // Compares whole lines, so "left" does not match "player left 2" and a test must give the text
    // exactly as it is recorded.
    bool saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    void on_connected_to_master() override { lines.push_back("connected"); }
    // The reason is dropped here and for failed joins and rejoins, so tests can wait for a fixed
    // line. Failed creates and operations keep theirs.
    void on_disconnected(const std::string&) override { lines.push_back("disconnected"); }
    void on_joined_room() override { lines.push_back("joined"); }
    void on_join_random_failed(const std::string&) override { lines.push_back("join failed"); }
    void on_create_room_failed(const std::string& r) override {
        lines.push_back("create failed: " + r);
    }
    void on_rejoin_failed(const std::string&) override { lines.push_back("rejoin failed"); }
    void on_left_room() override { lines.push_back("left"); }
    void on_player_entered_room(const RoomPlayer& p) override {
        lines.push_back("entered " + std::to_string(p.actor_number));
    }
    void on_player_left_room(const RoomPlayer& p) override {
        lines.push_back("player left " + std::to_string(p.actor_number));
    }
    // A dropped member that may still return is recorded apart from one that has left, because the
    // rejoin tests depend on the difference.
    void on_player_inactive(const RoomPlayer& p) override {
        lines.push_back("inactive " + std::to_string(p.actor_number));
    }
    void on_master_client_switched(const RoomPlayer& p) override {
        lines.push_back("master " + std::to_string(p.actor_number));
    }
    void on_operation_failed(const std::string& op, const std::string& reason) override {
        lines.push_back(op + " failed: " + reason);
    }
};

// Lives behind a pointer in players_, so the recorder keeps its address, which the client holds as
// a listener, when the vector grows.
struct Player {
    std::unique_ptr<RoomsClient> client;
    Recorder recorder;
};

class RoomsClientTest : public ::testing::Test {
protected:
    // Runs the main-thread queue until `done` holds; false after five seconds.
    bool pump_until(const std::function<bool()>& done) {
        // Notifications arrive through this queue, so a client appears to stand still in a test
        // that does not pump. Waiting by sleeping would not bring them.
        return quorvel_test::pump_until(*engine_.main_queue(), done, 5s);
    }

    static services::RoomsSettings settings(bool sync_scene = true) {
        services::RoomsSettings s;
        s.send_rate = 0;
        s.serialization_rate = 50;
        s.automatically_sync_scene = sync_scene;
        return s;
    }

    // The port replaces the fixture's own server, for tests that talk to a scripted node or to a
    // second relay.
    Player& connect(const std::string& nick, bool sync_scene = true,
                    std::optional<unsigned short> port = std::nullopt) {
        RoomsClientOptions options;
        options.port = port.value_or(server_.port());
        options.ping_interval = 200ms;
        options.handshake_timeout = 1000ms;
        auto& p = *players_.emplace_back(std::make_unique<Player>());
        p.client = std::make_unique<RoomsClient>(options);
        // Listener and nickname are set before connecting: the recorder then sees "connected", and
        // the hello already carries the name.
        p.client->add_listener(&p.recorder);
        p.client->set_nickname(nick);
        p.client->connect(settings(sync_scene));
        // An EXPECT, since a fatal ASSERT returns without a value and cannot be used in a function
        // that returns a reference.
        EXPECT_TRUE(pump_until([&] { return p.client->is_connected_and_ready(); })) << nick;
        return p;
    }

    // What the connecting scene does: join a room of the mode, or create one.
    void matchmake(Player& p, int mode) {
        // Without this an old "join failed" would end the wait below before the new join was
        // answered.
        p.recorder.lines.clear();
        p.client->join_random_room({{"GameMode", mode}}, 2);
        ASSERT_TRUE(
            pump_until([&] { return p.client->in_room() || p.recorder.saw("join failed"); }));
        if (!p.client->in_room()) {
            // Lists the same property that the join filters on, so the next player to call this
            // with the same mode finds the room instead of making another. The first caller thus
            // becomes its master.
            p.client->create_room({2, {{"GameMode", mode}}, {"GameMode"}});
            ASSERT_TRUE(pump_until([&] { return p.client->in_room(); }));
        }
    }

    // Declared in this order so that the clients go first, then the server, and last the engine
    // whose queue the clients' notifications run on.
    engine::Engine engine_;
    RoomsTestServer server_;
    std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(RoomsClientTest, PlayersOfDifferentModesNeverMeetAndTheCreatorIsMaster) {
    auto& a = connect("ann");
    auto& b = connect("bob");
    auto& c = connect("cid");
    // One after another, so the result is fixed: ann finds nothing and creates, bob finds only
    // ann's room of another mode, and cid lands with ann.
    matchmake(a, 0);
    matchmake(b, 1);
    matchmake(c, 0);

    EXPECT_TRUE(a.recorder.saw("join failed")) << "the first player creates the room";
    EXPECT_TRUE(b.recorder.saw("join failed")) << "another mode finds no room";
    EXPECT_NE(a.client->room()->name, b.client->room()->name);
    EXPECT_EQ(a.client->room()->name, c.client->room()->name);
    // The guest knows of its join before ann has necessarily heard of it, so her side is waited
    // for separately.
    ASSERT_TRUE(pump_until([&] { return a.recorder.saw("entered 2"); }));

    // The list as cid sees it: the third field marks the local player and the fourth the master,
    // so each is set for a different member.
    const std::vector<RoomPlayer> expected{{1, "ann", false, true, false},
                                           {2, "cid", true, false, false}};
    EXPECT_EQ(c.client->players(), expected);
    EXPECT_EQ(c.client->local_actor_number(), 2);
    EXPECT_TRUE(a.client->is_master_client());
    EXPECT_FALSE(c.client->is_master_client());
    EXPECT_EQ(c.client->room()->custom_properties.at("GameMode"), 0);
}

TEST_F(RoomsClientTest, CallsRunOnTheSenderAtOnceAndReachTheOtherInOrderWithTheSender) {
    auto& a = connect("ann");
    auto& b = connect("bob");
    matchmake(a, 2);
    matchmake(b, 2);
    constexpr int count = 2000;
    std::vector<std::pair<int, int>> seen_by_a;
    std::vector<std::pair<int, int>> seen_by_b;
    // Makes a handler that appends the sender and the value to the given vector. std::get throws
    // if the argument did not arrive as a 32-bit integer, so a changed type would not go
    // unnoticed.
    auto record = [](std::vector<std::pair<int, int>>& into) {
        return [&into](const services::RoomCall& call) {
            into.emplace_back(call.sender, std::get<std::int32_t>(call.args.at(0)));
        };
    };
    a.client->bind_call(7, "SetTurn", record(seen_by_a));
    b.client->bind_call(7, "SetTurn", record(seen_by_b));

    a.client->call_all(7, "SetTurn", {0});
    // Nothing has been pumped since the call, so the entry can only come from a handler run
    // directly by call_all.
    ASSERT_EQ(seen_by_a.size(), 1U) << "the local handler ran inside the call";
    EXPECT_EQ(seen_by_a[0], std::make_pair(1, 0));
    for (int i = 1; i < count; ++i) {
        // Both send in turn without pumping, so local runs and relayed calls mix differently on
        // the two sides. Only the order within each sender is fixed.
        a.client->call_all(7, "SetTurn", {i});
        b.client->call_all(7, "SetTurn", {i});
    }
    b.client->call_all(7, "SetTurn", {0}); // b's count is complete too
    // Each side sees its own 2000 calls and the other's 2000, which makes 4000 entries per vector.
    ASSERT_TRUE(
        pump_until([&] { return seen_by_a.size() == 2 * count && seen_by_b.size() == 2 * count; }));

    for (const auto* seen : {&seen_by_a, &seen_by_b}) {
        // Actor 1 sent 0 to 1999, while actor 2 sent 1 to 1999 and its 0 last. The expected values
        // therefore start at 0 and 1.
        std::map<int, int> next{{1, 0}, {2, 1}};
        for (const auto& [sender, value] : *seen) {
            ASSERT_TRUE(sender == 1 || sender == 2);
            // Handles actor 2's closing call: after 1999 its counter stands at 2000, which equals
            // count, so 0 is expected next. Actor 1 has nothing left to send at that point.
            const int expected = next[sender] == count ? 0 : next[sender];
            ASSERT_EQ(value, expected) << "from actor " << sender;
            ++next[sender];
        }
    }
}

TEST_F(RoomsClientTest, BadCallsAreRefusedWithAReasonAndTheConnectionStays) {
    auto& a = connect("ann");
    int runs = 0;
    a.client->bind_call(1, "X", [&](const services::RoomCall&) { ++runs; });
    // Made before the client is in a room; the check of runs further down shows that the local
    // handler was not run for it.
    a.client->call_all(1, "X", {});
    matchmake(a, 0);
    // JSON has no way to write a NaN, so such a parameter has to be refused before it becomes a
    // frame. The next call fails for its missing name.
    a.client->call_all(1, "X", {std::nanf("")});
    a.client->call_all(1, "", {});
    ASSERT_TRUE(pump_until([&] { return a.recorder.lines.size() >= 4; }));
    EXPECT_TRUE(a.recorder.saw("rpc failed: a float parameter is not finite"));
    // Still zero after three refused calls: a call that is not sent for these reasons does not run
    // locally either, which would leave the players with different states.
    EXPECT_EQ(runs, 0);

    a.client->call_all(1, "X", {1.5F, std::string("ok"), true});
    // The byte ff cannot occur in UTF-8. The local handler does run for this call, so runs goes
    // from 0 to 2 over the two lines, and the checks at the end show that the connection survives
    // it.
    a.client->call_all(1, "X", {std::string("\xff not UTF-8")});
    EXPECT_EQ(runs, 2);
    a.client->set_nickname(std::string(31, 'n') + "\xc3\xa9"); // 33 bytes, the last a 2-byte é
    // Keeping 32 bytes would split the two-byte letter, so it is dropped whole and the 31 plain
    // letters remain.
    EXPECT_EQ(a.client->nickname(), std::string(31, 'n'));
    // Asked for from inside a room: the client must stay connected and keep the room it has.
    a.client->create_room({2, {}, {"GameMode"}});
    ASSERT_TRUE(pump_until([&] { return a.recorder.lines.size() >= 5; }));
    EXPECT_TRUE(a.client->is_connected_and_ready());
    EXPECT_TRUE(a.client->in_room());
}

TEST_F(RoomsClientTest, TheMastersStreamedValueReachesTheOthers) {
    auto& a = connect("ann");
    auto& b = connect("bob");
    matchmake(a, 0);
    matchmake(b, 0);
    float turn_time = 10.0F;
    std::vector<float> received;
    // The first function supplies the value to stream and the second takes one received. Each
    // sample lowers the time by 0.1, so every reading is new and smaller than the last.
    a.client->observe(
        4, [&] { return RoomValue(turn_time -= 0.1F); }, [](const RoomValue&) {});
    // The value 99 could not come from ann's falling clock, so finding it among the received ones
    // would mean that a member other than the master had streamed.
    b.client->observe(
        4, [] { return RoomValue(99.0F); },
        [&](const RoomValue& v) { received.push_back(std::get<float>(v)); });
    ASSERT_TRUE(pump_until([&] { return received.size() >= 5; }));
    EXPECT_LT(received.front(), 10.0F);
    // Walking the vector backwards must give rising values, which means that they fell in the
    // order of arrival.
    EXPECT_TRUE(std::is_sorted(received.rbegin(), received.rend())) << "fresh values, in order";
    EXPECT_EQ(std::count(received.begin(), received.end(), 99.0F), 0) << "only the master streams";
}

TEST_F(RoomsClientTest, MembersFollowTheMastersSceneLoadWhenSynchronisationIsOn) {
    std::vector<std::string> built;
    for (const char* name : {"MultiplayerScene", "MenuScene"}) {
        // Scenes only note their names when built. Both clients run in this one process and share
        // the scene manager, so loads by either end up in the same list.
        engine::SceneManager::register_scene(name, [&built, name] { built.emplace_back(name); });
    }
    auto& a = connect("ann");
    matchmake(a, 3);
    a.client->load_level("MultiplayerScene");
    // Checked without pumping: the master loads its own scene inside the call and does not wait
    // for the server.
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "MultiplayerScene");
    built.clear();

    auto& b = connect("bob", true);
    matchmake(b, 3);
    // The scene was loaded before bob joined, so he has to learn of it from the join itself. The
    // list was cleared, so the one entry is his.
    ASSERT_TRUE(pump_until([&] { return built.size() == 1; })) << "the joiner follows at once";
    EXPECT_EQ(built[0], "MultiplayerScene");

    a.client->load_level("MenuScene");
    // MenuScene is built twice, once for ann and once for bob following her, which with his first
    // load makes three.
    ASSERT_TRUE(pump_until([&] { return built.size() == 3; }));
    EXPECT_EQ(built, (std::vector<std::string>{"MultiplayerScene", "MenuScene", "MenuScene"}));
}

TEST_F(RoomsClientTest, WithoutSynchronisationTheSceneStays) {
    std::vector<std::string> built;
    for (const char* name : {"MultiplayerScene", "MenuScene"}) {
        engine::SceneManager::register_scene(name, [&built, name] { built.emplace_back(name); });
    }
    auto& a = connect("ann");
    // Only bob turns following off. Ann's own loads work as before, so the list shows exactly what
    // bob adds to it.
    auto& b = connect("bob", false);
    matchmake(a, 1);
    a.client->load_level("MultiplayerScene");
    // Bob joins between the two loads, which covers both ways of following: the scene already set
    // when joining, and one loaded later.
    matchmake(b, 1);
    a.client->load_level("MenuScene");
    // A call sent after the load reaches b after it: by then b would have followed.
    bool marked = false;
    b.client->bind_call(1, "Marker", [&](const services::RoomCall&) { marked = true; });
    a.client->call_all(1, "Marker", {});
    ASSERT_TRUE(pump_until([&] { return marked; }));
    EXPECT_EQ(built, (std::vector<std::string>{"MultiplayerScene", "MenuScene"}))
        << "only the master's own loads, at join and later";
}

TEST_F(RoomsClientTest, WhenTheMasterLeavesTheOtherBecomesMasterAndCanClose) {
    auto& a = connect("ann");
    auto& b = connect("bob");
    matchmake(a, 0);
    matchmake(b, 0);
    a.client->leave_room();
    // The two notices go to different clients and in no fixed order, so both are waited for
    // together.
    ASSERT_TRUE(pump_until([&] { return b.recorder.saw("master 2") && a.recorder.saw("left"); }));
    EXPECT_TRUE(b.recorder.saw("player left 1"));
    EXPECT_FALSE(a.client->in_room());
    EXPECT_TRUE(b.client->is_master_client());
    // Closing is reserved for the master, so success here shows that the server, too, has passed
    // the role on, not just bob's own view of it.
    b.client->close_room();
    ASSERT_TRUE(pump_until([&] { return !b.client->room()->is_open; }));
}

TEST_F(RoomsClientTest, DroppedPlayerRejoinsWithItsActorNumberOrIsSeenLeaving) {
    auto& a = connect("ann");
    auto& b = connect("bob");
    matchmake(a, 0);
    matchmake(b, 0);

    // The connection ends without a leave, so the server holds the place and ann sees bob as
    // inactive rather than gone.
    b.client->drop_connection();
    ASSERT_TRUE(pump_until([&] { return a.recorder.saw("inactive 2"); }));
    ASSERT_TRUE(pump_until([&] { return b.recorder.saw("disconnected"); }));
    // The client reports leaving the room along with the lost connection, so the game can clear
    // its room state. It still remembers the place for the rejoin that follows.
    EXPECT_TRUE(b.recorder.saw("left"));
    b.client->rejoin_last_room();
    ASSERT_TRUE(pump_until([&] { return b.client->in_room(); }));
    // The same number as before the drop, and ann has not seen actor 2 leave: this is the old
    // place, not a new join.
    EXPECT_EQ(b.client->local_actor_number(), 2);
    EXPECT_FALSE(a.recorder.saw("player left 2"));

    // The second drop is not followed by a rejoin, so the grace period runs out and the inactive
    // player turns into one that has left.
    b.client->drop_connection();
    ASSERT_TRUE(pump_until([&] { return a.recorder.saw("player left 2"); }))
        << "a killed player counts as having left after the grace period";
    EXPECT_EQ(a.client->players().size(), 1U);
}

// A game killed in a room and started again: a client of its own, with the ticket the first
// one kept, takes the place back and gets the calls made meanwhile. A ticket whose node is not
// an address is refused, and nothing is sent.
TEST_F(RoomsClientTest, AKeptTicketTakesThePlaceBackInAnotherClient) {
    auto& a = connect("ann");
    auto& b = connect("bob");
    matchmake(a, 0);
    matchmake(b, 0);
    // Taken while bob is still in the room, as a game would save it before it is killed. It names
    // the node as host and port next to the room and actor.
    const auto ticket = b.client->rejoin_ticket();
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->actor, 2);
    EXPECT_EQ(ticket->node, "127.0.0.1:" + std::to_string(server_.port()));

    b.client->drop_connection();
    ASSERT_TRUE(pump_until([&] { return a.recorder.saw("inactive 2"); }));
    // Waits for "inactive 2" first, so the call is made while bob's place is empty and has to be
    // kept for him.
    a.client->call_all(1, "Missed", {std::int32_t{7}});

    RoomsClientOptions options;
    options.port = 1; // the home address is not where the ticket's room is
    RoomsClient restarted(options);
    Recorder recorder;
    restarted.add_listener(&recorder);
    std::vector<int> missed;
    // Bound before rejoining, because the kept calls follow right after the join and need a
    // handler by then.
    restarted.bind_call(1, "Missed", [&](const services::RoomCall& c) {
        missed.push_back(std::get<std::int32_t>(c.args.at(0)));
    });
    // Only the node is spoilt, by a scheme and a path, so the refusal is not due to the room,
    // actor or token.
    auto bad = *ticket;
    bad.node = "ws://127.0.0.1/rooms";
    restarted.rejoin_room(bad);
    ASSERT_TRUE(pump_until([&] { return recorder.saw("rejoin failed"); }));
    // The refused ticket is not taken over as the client's own, which would let a later rejoin use
    // it.
    EXPECT_FALSE(restarted.rejoin_ticket());

    // There was no connect() before this: rejoin_room opens the connection itself and goes to the
    // ticket's node, as nothing would answer at the configured port.
    restarted.rejoin_room(*ticket);
    ASSERT_TRUE(pump_until([&] { return restarted.in_room() && !missed.empty(); }));
    EXPECT_EQ(restarted.local_actor_number(), 2);
    EXPECT_EQ(missed, std::vector<int>{7});
    EXPECT_FALSE(a.recorder.saw("player left 2"));
}

TEST_F(RoomsClientTest, UnreachableServerReportsDisconnected) {
    RoomsClientOptions options;
    options.port = 1; // nothing listens there
    RoomsClient client(options);
    Recorder recorder;
    client.add_listener(&recorder);
    client.connect(settings());
    ASSERT_TRUE(pump_until([&] { return recorder.saw("disconnected"); }));
    EXPECT_FALSE(client.is_connected_and_ready());
    // A join without a connection still gets its answer, so a game waiting for one of the two
    // outcomes does not hang.
    client.join_random_room({}, 2);
    ASSERT_TRUE(pump_until([&] { return recorder.saw("join failed"); }));
}

// A cluster's two nodes, scripted: the one the client reaches redirects its random join to the
// one that holds the room, which takes the ticket.
constexpr const char* ticket = "0123456789abcdef0123456789abcdef";

// What the room's node answers to a join or a rejoin: bob as actor 2 next to ann, the master. The
// room is the text "7" here, while redirects and joins carry the number 7.
ScriptedNode::Json joined_frame() {
    return {{"op", "joined"},
            {"room", "7"},
            {"actor", 2},
            {"token", "place-token"},
            {"master", 1},
            {"max_players", 2},
            {"open", true},
            {"props", {{"GameMode", 0}}},
            {"members", {{{"actor", 1}, {"nick", "ann"}}, {{"actor", 2}, {"nick", "bob"}}}}};
}

// The room's node: joins with the ticket (once) and rejoins with the place's token.
ScriptedNode::Script holder(std::function<std::vector<ScriptedNode::Json>()> on_join = {}) {
    // A std::function may be copied, so the flag is shared: every copy of the script, whichever
    // connection it serves, sees that the ticket has been used.
    auto used = std::make_shared<bool>(false);
    return [used, on_join](const ScriptedNode::Json& frame) -> std::vector<ScriptedNode::Json> {
        const std::string op = frame.value("op", "");
        if (op == "hello") {
            return {ScriptedNode::welcome()};
        }
        // A given on_join answers every join in place of the ticket check, which lets a test have
        // this node redirect again.
        if (op == "join" && on_join) {
            return on_join();
        }
        if (op == "join" && frame.value("ticket", "") == ticket && !*used) {
            *used = true;
            return {joined_frame()};
        }
        // Reached with a wrong ticket or with the right one a second time. The token below, in
        // contrast, may be used for repeated rejoins.
        if (op == "join") {
            return {{{"op", "join_failed"}, {"reason", "no such ticket"}}};
        }
        if (op == "rejoin" && frame.value("token", "") == "place-token") {
            return {joined_frame()};
        }
        return {};
    };
}

// The node the client reaches: sends every random join to `redirect()`.
ScriptedNode::Script entry(std::function<ScriptedNode::Json()> redirect) {
    // The function is called for each random join, not once at the start, so a test can change the
    // answer while the node runs.
    return [redirect](const ScriptedNode::Json& frame) -> std::vector<ScriptedNode::Json> {
        const std::string op = frame.value("op", "");
        if (op == "hello") {
            return {ScriptedNode::welcome()};
        }
        if (op == "join_random") {
            return {redirect()};
        }
        return {};
    };
}

// Room and ticket are JSON values rather than a number and a string, so a test can put a wrong
// type in either.
ScriptedNode::Json redirect_to(const std::string& address, ScriptedNode::Json room = 7,
                               ScriptedNode::Json with_ticket = ticket) {
    return {{"op", "redirect"}, {"address", address}, {"room", room}, {"ticket", with_ticket}};
}

TEST_F(RoomsClientTest, ARedirectedRandomJoinJoinsOnTheRoomsNodeAndRejoinsThere) {
    // The holder exists before the entry node, whose script asks it for its address when the join
    // arrives.
    ScriptedNode a(holder());
    ScriptedNode b(entry([&] { return redirect_to(a.address()); }));
    auto& bob = connect("bob", true, b.port());
    bob.client->join_random_room({{"GameMode", 0}}, 2);
    ASSERT_TRUE(pump_until([&] { return bob.client->in_room(); }));

    // Two nodes were connected and one was left, but the listener hears of neither the change nor
    // a disconnect. A game that reacted to them would give up a join still under way.
    EXPECT_EQ(bob.recorder.lines, (std::vector<std::string>{"connected", "joined"}))
        << "the game sees one connection and one join";
    EXPECT_EQ(bob.client->room()->name, "7");
    EXPECT_EQ(bob.client->local_actor_number(), 2);
    // The close reaches the first node some time after the client has joined elsewhere, so it is
    // waited for.
    ASSERT_TRUE(pump_until([&] { return b.ops().size() == 3; }));
    EXPECT_EQ(b.ops(), (std::vector<std::string>{"hello", "join_random", "(closed)"}))
        << "the first node is left with a closing handshake";
    // The second node gets a full hello with the same application, version and nick before the
    // join, since it knows nothing of the first connection. Room and ticket are passed on as they
    // were received.
    const auto at_a = a.received();
    ASSERT_EQ(at_a.size(), 2U);
    EXPECT_EQ(at_a[0].value("app", ""), "quorvel");
    EXPECT_EQ(at_a[0].value("version", ""), services::RoomsSettings{}.app_version);
    EXPECT_EQ(at_a[0].value("nick", ""), "bob");
    EXPECT_EQ(at_a[1], (ScriptedNode::Json{{"op", "join"}, {"room", 7}, {"ticket", ticket}}));

    bob.client->drop_connection();
    ASSERT_TRUE(pump_until([&] { return bob.recorder.saw("disconnected"); }));
    bob.client->rejoin_last_room();
    ASSERT_TRUE(pump_until([&] { return bob.client->in_room(); }));
    EXPECT_EQ(a.ops().back(), "rejoin");
    // One connection for the join and one for the rejoin.
    EXPECT_EQ(a.connections(), 2);
    EXPECT_EQ(b.connections(), 1) << "the rejoin goes to the room's node, not the first one";
}

TEST_F(RoomsClientTest, ARedirectThatCannotBeFollowedFailsTheJoinAndTheClientStays) {
    // This node answers a join with yet another redirect. The bad cases must not reach it; the
    // last part of the test does so on purpose.
    ScriptedNode a(
        holder([&] { return std::vector<ScriptedNode::Json>{redirect_to("127.0.0.1:1")}; }));
    // Captured by reference in the entry script, so each assignment below sets the answer to the
    // next random join.
    ScriptedNode::Json next;
    ScriptedNode b(entry([&] { return next; }));
    auto& bob = connect("bob", true, b.port());
    // Each frame is a good redirect with one thing spoilt, so nothing else explains the refusal.
    // 65536, for instance, is one above the highest port, and the capital ticket has the right
    // length.
    const std::vector<std::pair<ScriptedNode::Json, std::string>> cases{
        {redirect_to("ws://127.0.0.1:80"), "a scheme"},
        {redirect_to("127.0.0.1:80/rooms"), "a path"},
        {redirect_to("user@127.0.0.1:80"), "a user"},
        {redirect_to("127.0.0.1"), "no port"},
        {redirect_to("127.0.0.1:0"), "port 0"},
        {redirect_to("127.0.0.1:65536"), "port too big"},
        {redirect_to("127.0.0.1: 80"), "a space"},
        {{{"op", "redirect"}, {"room", 7}, {"ticket", ticket}}, "no address"},
        {redirect_to(a.address(), 7, "0123456789ABCDEF0123456789ABCDEF"), "capital ticket"},
        {redirect_to(a.address(), 7, "0123"), "short ticket"},
        {redirect_to(a.address(), 7, 5), "ticket not text"},
        {redirect_to(a.address(), -1), "negative room"},
        {redirect_to(a.address(), ScriptedNode::Json::array()), "room not a name"},
    };
    for (const auto& [frame, what] : cases) {
        next = frame;
        bob.recorder.lines.clear();
        bob.client->join_random_room({}, 2);
        ASSERT_TRUE(pump_until([&] { return bob.recorder.saw("join failed"); })) << what;
        // A redirect that is not followed costs the join alone; the same connection then serves
        // the next case, as the single connection counted at b confirms.
        EXPECT_TRUE(bob.client->is_connected_and_ready()) << what;
    }
    EXPECT_EQ(a.connections(), 0) << "no bad redirect was followed";

    // The room's node redirects again: followed once only.
    next = redirect_to(a.address());
    bob.recorder.lines.clear();
    bob.client->join_random_room({}, 2);
    ASSERT_TRUE(pump_until([&] { return bob.recorder.saw("join failed"); }));
    // The client came to this node once and did not follow its redirect. Had it done so, the
    // attempt at port 1 would have ended in a disconnect, which the last check excludes.
    EXPECT_EQ(a.connections(), 1);
    EXPECT_TRUE(bob.client->is_connected_and_ready());
    EXPECT_EQ(b.connections(), 1);
    EXPECT_FALSE(bob.recorder.saw("disconnected"));
}

TEST_F(RoomsClientTest, ATicketTheRoomsNodeRefusesOrANodeGoneEndTheJoinAsForAnyJoin) {
    ScriptedNode a(holder());
    // A copy of the address, so the entry node can go on naming this node after it has been
    // killed.
    std::string target = a.address();
    // The ticket has the right form, so the client follows the redirect; it is not the one the
    // holder takes, so the refusal comes from the holder.
    ScriptedNode b(
        entry([&] { return redirect_to(target, 7, "ffffffffffffffffffffffffffffffff"); }));
    auto& bob = connect("bob", true, b.port());
    bob.client->join_random_room({}, 2);
    ASSERT_TRUE(pump_until([&] { return bob.recorder.saw("join failed"); }));
    EXPECT_TRUE(bob.client->is_connected_and_ready()) << "connected to the room's node now";
    // As with a redirect that works, the change of node itself is not reported, only the failed
    // join.
    EXPECT_EQ(bob.recorder.lines, (std::vector<std::string>{"connected", "join failed"}));

    // A node that died after the redirect was sent: the join ends with the connection, as an
    // ordinary one does when its node goes, and connecting again goes to the configured node.
    a.kill();
    bob.client->disconnect();
    ASSERT_TRUE(pump_until([&] { return bob.recorder.saw("disconnected"); }));
    bob.recorder.lines.clear();
    bob.client->connect(settings());
    ASSERT_TRUE(pump_until([&] { return bob.client->is_connected_and_ready(); }));
    // The second connection at b shows that a redirect holds for one connection: connecting anew
    // starts at the configured node and not at the last one used.
    EXPECT_EQ(b.connections(), 2);
    bob.client->join_random_room({}, 2);
    // The client has already left the first node when the second fails to answer, so no connection
    // remains and the outcome is a disconnect instead of a failed join.
    ASSERT_TRUE(pump_until([&] { return bob.recorder.saw("disconnected"); }));
    EXPECT_FALSE(bob.recorder.saw("join failed"));
    EXPECT_FALSE(bob.client->in_room());
}

TEST(NodeAddressTest, OnlyHostAndPortAreTaken) {
    // 65535 is the highest port. An IPv6 address is written in brackets to set it off from the
    // port, and the parsed host comes without them.
    const std::vector<std::tuple<std::string, std::string, unsigned short>> good{
        {"127.0.0.1:8787", "127.0.0.1", 8787},
        {"node-2.rooms.internal:80", "node-2.rooms.internal", 80},
        {"[::1]:65535", "::1", 65535},
    };
    for (const auto& [text, host, port] : good) {
        auto parsed = NodeAddress::parse(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error();
        EXPECT_EQ(*parsed, (NodeAddress{host, port})) << text;
    }
    // Each text breaks the form in its own way: an empty part, a sign or too many digits in the
    // port, an empty label, an unclosed bracket. In "::1:80", without brackets, the port cannot be
    // told from the address.
    for (const char* bad :
         {"", ":80", "host", "host:", "host:+80", "host:-1", "host:123456", "a..b:80", ".a:80",
          "[::1:80", "[zz]:80", "a b:80", "::1:80", "h_x:80", "host:80:80"}) {
        EXPECT_FALSE(NodeAddress::parse(bad)) << bad;
    }
}

// Two players who look for a room of one size at the same moment can both find none and make
// one each. Each, waiting alone, looks for a room that has waited longer: the one in the younger
// room is moved into the older one, the other stays, and they meet, on one shard and on two.
TEST_F(RoomsClientTest, TwoPlayersWhoMakeARoomAtTheSameInstantMeetInTheOlderOne) {
    for (int shards : {1, 2}) {
        SCOPED_TRACE(std::to_string(shards) + " shards");
        // A relay of its own, since the fixture's server_ is not started with a chosen number of
        // shards.
        RoomsTestServer relay(RoomsTestServer::fast_options(), shards);
        auto& a = connect("ann", false, relay.port());
        auto& b = connect("bob", false, relay.port());
        const services::RoomProperties mode{{"GameMode", 1}};
        // Which of the two rooms comes first depends on timing, so many rounds are played and the
        // roles worked out anew in each.
        for (int round = 0; round < 100; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            a.recorder.lines.clear();
            b.recorder.lines.clear();
            // Both create at once without searching first, which is the state two searches that
            // found nothing would lead to.
            a.client->create_room({2, mode, {"GameMode"}});
            b.client->create_room({2, mode, {"GameMode"}});
            ASSERT_TRUE(pump_until([&] { return a.client->in_room() && b.client->in_room(); }));
            const std::string first = a.client->room()->name;
            const std::string second = b.client->room()->name;
            ASSERT_NE(first, second);
            // The lower id is the older room. Ids are compared as numbers, because as text "10"
            // would come before "9".
            const bool a_older = *Room::id_of(first) < *Room::id_of(second);
            Player& stays = a_older ? a : b;
            Player& moves = a_older ? b : a;
            const std::string older = a_older ? first : second;
            // Both ask, as neither player can know which room is older. One request must move its
            // client and the other must fail.
            a.client->move_to_older_room(mode, 2);
            b.client->move_to_older_room(mode, 2);
            // The one that stays gets two notices, its own failed search and the newcomer, in no
            // fixed order; the one that moves must have arrived in the older room.
            ASSERT_TRUE(pump_until([&] {
                return moves.client->in_room() && moves.client->room()->name == older &&
                       stays.recorder.saw("entered 2") && stays.recorder.saw("join failed");
            }));
            EXPECT_EQ(stays.client->room()->name, older);
            EXPECT_FALSE(stays.recorder.saw("left"));
            // Joined its own room, left it, joined the older one. There is no disconnect in
            // between, even when the rooms are on different shards.
            EXPECT_EQ(moves.recorder.lines, (std::vector<std::string>{"joined", "left", "joined"}));
            EXPECT_EQ(moves.client->local_actor_number(), 2);
            EXPECT_FALSE(moves.client->is_master_client());
            // Both leave so that the next round starts without an open room of this mode to move
            // to.
            a.client->leave_room();
            b.client->leave_room();
            ASSERT_TRUE(pump_until([&] { return !a.client->in_room() && !b.client->in_room(); }));
        }
        ASSERT_TRUE(pump_until([&] { return relay.server().room_count() == 0; }))
            << "every room is disposed of";
        // The relay ends with this pass of the loop, but the clients stay in players_ until the
        // fixture goes, so they are disconnected first.
        a.client->disconnect();
        b.client->disconnect();
        ASSERT_TRUE(pump_until([&] {
            return !a.client->is_connected_and_ready() && !b.client->is_connected_and_ready();
        }));
    }
}

// A move goes only to an older room that matches, and only from a room waited in alone.
TEST_F(RoomsClientTest, AMoveGoesOnlyFromARoomWaitedInAloneToAnOlderOneOfTheSameKind) {
    auto& older = connect("ann");
    auto& other_mode = connect("cid");
    auto& mover = connect("bob");
    // Created and confirmed first, which makes it the oldest room of the test and the one that
    // later requests could wrongly move to.
    older.client->create_room({2, {{"GameMode", 0}}, {"GameMode"}});
    ASSERT_TRUE(pump_until([&] { return older.client->in_room(); }));
    // Outside a room there is nothing to move from.
    mover.client->move_to_older_room({{"GameMode", 0}}, 2);
    // The join is refused although a matching room with a free place exists: a move must not turn
    // into an ordinary join.
    ASSERT_TRUE(pump_until([&] { return mover.recorder.saw("join failed"); }));
    EXPECT_FALSE(mover.client->in_room());

    // The oldest room of its kind stays where it is; an older room of another kind is no
    // room to move to.
    other_mode.client->create_room({2, {{"GameMode", 3}}, {"GameMode"}});
    ASSERT_TRUE(pump_until([&] { return other_mode.client->in_room(); }));
    // Cleared so that the lists below hold the outcome of the move alone.
    for (Player* p : {&older, &other_mode}) {
        p->recorder.lines.clear();
    }
    // The first has no older room at all. The second has one, but of mode 0 while it asks for mode
    // 3.
    older.client->move_to_older_room({{"GameMode", 0}}, 2);
    other_mode.client->move_to_older_room({{"GameMode", 3}}, 2);
    ASSERT_TRUE(pump_until([&] {
        return older.recorder.saw("join failed") && other_mode.recorder.saw("join failed");
    }));
    // The exact list matters: a "left" before the failure would mean that the client gave up its
    // room before knowing of another.
    EXPECT_EQ(older.recorder.lines, (std::vector<std::string>{"join failed"}));
    EXPECT_EQ(other_mode.recorder.lines, (std::vector<std::string>{"join failed"}));
    EXPECT_TRUE(older.client->in_room());
    EXPECT_TRUE(other_mode.client->in_room());

    // Once someone is in the room, its master is no longer waiting alone.
    mover.client->join_random_room({{"GameMode", 3}}, 2);
    // Waits until the master itself has heard of the newcomer, so the request below is made from a
    // room known to hold two.
    ASSERT_TRUE(pump_until([&] { return other_mode.recorder.saw("entered 2"); }));
    other_mode.recorder.lines.clear();
    // Asks for mode 0 on purpose: ann's room has that mode, is older and has a free place. Only
    // the second player in its own room stands in the way of the move.
    other_mode.client->move_to_older_room({{"GameMode", 0}}, 2);
    ASSERT_TRUE(pump_until([&] { return other_mode.recorder.saw("join failed"); }));
    // Both players are still together, so the refused move has not split the pair.
    EXPECT_EQ(other_mode.client->room()->name, mover.client->room()->name);
    EXPECT_EQ(other_mode.client->players().size(), 2U);
}

} // namespace
} // namespace rooms::test
