// The relay through its wire protocol: peers here send exactly the frames under test.
#include "server/rooms/Room.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/rooms/WirePeer.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace rooms::test {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// A call sent after something that must be refused: once it arrives, the refused one would
// have arrived before it.
Json marker() {
    return {{"op", "rpc"}, {"view", 1}, {"name", "Marker"}, {"args", Json::array()}};
}

// The fixture starts one server per test. Tests hold their peers as locals, or as members of a
// derived fixture, so the peers go before server_ does. Derived fixtures pass their own options
// through the constructor.
class RoomServerTest : public ::testing::Test {
protected:
    explicit RoomServerTest(RoomServerOptions options = RoomsTestServer::fast_options())
        : server_(std::move(options)) {}

    // Returns only after hello, so a test can send room requests straight away. Tests that need a
    // peer without a greeting, or with an unusual one, build WirePeer directly.
    std::unique_ptr<WirePeer> peer(const std::string& nick = "peer",
                                   const std::string& version = "1") {
        auto p = std::make_unique<WirePeer>(server_.port());
        p->hello(nick, version);
        return p;
    }

    // A greeted peer that created a room; returns the joined frame.
    Json create(WirePeer& p, int game_mode, int max_players = 2) {
        // The lobby list names the property that random joins filter on. With GameMode listed, a
        // join filtering on the same number can find this room.
        p.send({{"op", "create"},
                {"max_players", max_players},
                {"props", {{"GameMode", game_mode}}},
                {"lobby", {"GameMode"}}});
        return p.expect("joined");
    }

    // Sends the request without waiting, because the answer differs between tests: joined,
    // join_failed or redirect. The caller must expect it.
    static void join_random(WirePeer& p, int game_mode, int max_players = 2) {
        p.send({{"op", "join_random"},
                {"filter", {{"GameMode", game_mode}}},
                {"max_players", max_players}});
    }

    // Waits until the server's room count settles at `count`.
    bool rooms_become(std::size_t count) {
        // The count changes while the test waits, so it is polled: 300 tries of 10 ms give it
        // about three seconds. That span has to exceed the grace period for the tests that kill
        // their peers.
        for (int i = 0; i < 300; ++i) {
            if (server_.server().room_count() == count) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Declared in the base class, so it is already running when a derived fixture's member
    // initialisers call peer().
    RoomsTestServer server_;
};

TEST_F(RoomServerTest, RandomJoinMatchesOnlyTheFilterMaxPlayersAndVersion) {
    auto host = peer("host");
    create(*host, 1);
    struct Case {
        const char* what;
        Json filter;
        int max_players;
        const char* version;
    };
    // The host's room has mode 1, two places and version 1. The first three rows change one of
    // these and keep the others, so each failure has a single cause; the last filters on a
    // property the room never listed.
    const Case misses[] = {
        {"other game mode", {{"GameMode", 0}}, 2, "1"},
        {"other maximum", {{"GameMode", 1}}, 3, "1"},
        {"other version", {{"GameMode", 1}}, 2, "2"},
        {"property the lobby does not list", {{"Secret", 1}}, 2, "1"},
    };
    for (const auto& c : misses) {
        // A fresh peer for each row, since the version is fixed at hello. A row that matched by
        // mistake would also take the room's last place and spoil the guest's join below.
        auto p = peer("guest", c.version);
        p->send({{"op", "join_random"}, {"filter", c.filter}, {"max_players", c.max_players}});
        EXPECT_EQ(p->expect("join_failed")["reason"], "no open room matches") << c.what;
    }

    auto guest = peer("guest");
    // The same request with nothing changed succeeds, which shows that the misses failed for their
    // one difference.
    join_random(*guest, 1);
    const Json joined = guest->expect("joined");
    EXPECT_EQ(joined["actor"], 2);
    EXPECT_EQ(joined["master"], 1);
    EXPECT_EQ(joined["props"]["GameMode"], 1);
    ASSERT_EQ(joined["members"].size(), 2U);
    EXPECT_EQ(joined["members"][0]["nick"], "host");
    EXPECT_EQ(joined["members"][1]["actor"], 2);
    const Json entered = host->expect("player_entered");
    EXPECT_EQ(entered["actor"], 2);
    EXPECT_EQ(entered["nick"], "guest");

    // Host and guest fill both places, so a request that matched a moment ago now finds nothing.
    auto third = peer();
    join_random(*third, 1);
    EXPECT_EQ(third->expect("join_failed")["reason"], "no open room matches") << "full room";
}

TEST_F(RoomServerTest, ClosedRoomIsNotJoinedAndOnlyTheMasterMayClose) {
    auto host = peer();
    // Four places with two taken: the late join at the end can then fail only because the room is
    // closed, not because it is full.
    create(*host, 2, 4);
    auto guest = peer();
    join_random(*guest, 2, 4);
    guest->expect("joined");

    // The refusal comes back as an error naming the request, and the guest stays a member: it
    // still receives room_closed below.
    guest->send({{"op", "close"}});
    EXPECT_EQ(guest->expect("error")["request"], "close");
    host->send({{"op", "close"}});
    // Both notices are awaited before the late peer asks, so its join cannot overtake the close.
    host->expect("room_closed");
    guest->expect("room_closed");

    auto late = peer();
    join_random(*late, 2, 4);
    late->expect("join_failed");
}

TEST_F(RoomServerTest, RelayedCallsCarryTheSendersActorNumberWhateverTheFrameClaims) {
    auto host = peer();
    create(*host, 0);
    auto guest = peer();
    join_random(*guest, 0);
    guest->expect("joined");

    // The guest is actor 2 but writes 1, the master's number, into the frame. The host must see 2,
    // the number the relay itself gave this connection.
    guest->send({{"op", "rpc"}, {"from", 1}, {"view", 3}, {"name", "SetTurn"}, {"args", {1}}});
    const Json call = host->expect("rpc");
    EXPECT_EQ(call["from"], 2);
    EXPECT_EQ(call["view"], 3);
    EXPECT_EQ(call["name"], "SetTurn");
    EXPECT_EQ(call["args"], Json::array({1}));
    // A copy for the sender would have come before the answer to it.
    host->send(marker());
    EXPECT_EQ(guest->expect("rpc")["name"], "Marker") << "the sender gets no copy";

    // This peer has said hello but joined nothing. Its error is awaited before the guest sends the
    // marker, so a call that had leaked into the room would be the host's next rpc, named SetTurn
    // instead of Marker.
    auto outsider = peer();
    outsider->send({{"op", "rpc"}, {"view", 3}, {"name", "SetTurn"}, {"args", {2}}});
    EXPECT_EQ(outsider->expect("error")["reason"], "not in a room");
    guest->send(marker());
    EXPECT_EQ(host->expect("rpc")["name"], "Marker") << "a non-member reaches no room";
}

TEST_F(RoomServerTest, OnlyTheMasterStreamsAndLoadsScenesAndLateJoinersGetTheScene) {
    auto host = peer();
    create(*host, 0, 3);
    auto guest = peer();
    join_random(*guest, 0, 3);
    guest->expect("joined");

    // 9.5 has an exact binary form, so the value can be compared for equality after its trip
    // through JSON.
    host->send({{"op", "stream"}, {"view", 1}, {"value", 9.5}});
    const Json value = guest->expect("stream");
    EXPECT_EQ(value["from"], 1);
    EXPECT_EQ(value["value"], 9.5);
    host->send({{"op", "load_scene"}, {"name", "MultiplayerScene"}});
    EXPECT_EQ(guest->expect("load_scene")["name"], "MultiplayerScene");

    // The guest sends the same two operations that the master was just allowed. Each refusal is
    // awaited by the request it names.
    guest->send({{"op", "stream"}, {"view", 1}, {"value", 1.0}});
    EXPECT_EQ(guest->expect("error")["request"], "stream");
    guest->send({{"op", "load_scene"}, {"name", "MenuScene"}});
    EXPECT_EQ(guest->expect("error")["request"], "load_scene");
    guest->send(marker());
    // Waits for the refused kinds as well as for rpc, so a leaked stream or scene would be
    // returned first and fail the name check instead of being passed over.
    EXPECT_EQ(host->expect_one_of({"stream", "load_scene", "rpc"})["name"], "Marker")
        << "a refused stream or scene reached the master";

    // The third place was kept free for this peer. It joins after both loads, so its joined frame
    // must name the master's scene and not the guest's refused MenuScene.
    auto late = peer();
    join_random(*late, 0, 3);
    EXPECT_EQ(late->expect("joined")["scene"], "MultiplayerScene");
}

TEST_F(RoomServerTest, MasterRoleMovesToTheLowestRemainingActorWhenTheMasterLeaves) {
    auto a = peer();
    // Actors get 1, 2 and 3 in the order of joining, because each join is answered before the next
    // peer starts.
    create(*a, 0, 3);
    auto b = peer();
    join_random(*b, 0, 3);
    b->expect("joined");
    auto c = peer();
    join_random(*c, 0, 3);
    c->expect("joined");

    a->send({{"op", "leave"}});
    a->expect("left");
    // Both remaining members hear of the departure first and of the new master second. Of actors 2
    // and 3, the lower takes over.
    for (auto* p : {b.get(), c.get()}) {
        EXPECT_EQ(p->expect("player_left")["actor"], 1);
        EXPECT_EQ(p->expect("master_switched")["master"], 2);
    }
    b->send({{"op", "leave"}});
    // Numbers are not handed out afresh when members go: the last one left is still actor 3 and
    // becomes master under that number.
    EXPECT_EQ(c->expect("master_switched")["master"], 3);
    c->send({{"op", "leave"}});
    c->expect("left");
    EXPECT_TRUE(rooms_become(0)) << "an empty room is disposed of";
}

// Each bad frame closes the sender's connection with a reason; the room and its other member
// carry on.
TEST_F(RoomServerTest, MalformedFramesCloseOnlyTheSendersConnectionWithAReason) {
    // The reason is a fragment to be found in the close reason, so a row need not repeat the whole
    // text.
    struct Case {
        const char* what;
        std::string frame;
        bool binary;
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", "{oops", false, "not a JSON object"},
        {"not an object", "[1,2]", false, "not a JSON object"},
        {"no op", R"({"view":1})", false, "'op' is missing"},
        {"unknown op", R"({"op":"teleport"})", false, "unknown op"},
        {"nested parameter", R"({"op":"rpc","view":1,"name":"X","args":[{"a":1}]})", false,
         "boolean, number or string"},
        {"integer beyond 32 bits", R"({"op":"rpc","view":1,"name":"X","args":[4294967296]})", false,
         "32-bit"},
        {"call without a name", R"({"op":"rpc","view":1,"args":[]})", false, "'name'"},
        {"second hello", R"({"op":"hello","app":"quorvel","version":"1"})", false, "twice"},
        {"a nick that moves the terminal", R"({"op":"nick","nick":"me\u001b[2J"})", false,
         "'nick' holds a control character"},
        {"move that is not a flag", R"({"op":"join_random","max_players":2,"move":1})", false,
         "'move' must be a boolean"},
        {"binary frame", "{}", true, "binary"},
        {"frame over the size limit", std::string(200000, ' '), false, ""},
    };
    // Sixteen places hold the host and one peer for each of the twelve rows, so a join cannot fail
    // for lack of room even if a place were slow to come back.
    auto host = peer();
    create(*host, 0, 16);
    for (const auto& c : cases) {
        auto bad = peer();
        join_random(*bad, 0, 16);
        const int actor = bad->expect("joined")["actor"];
        host->expect("player_entered");
        bad->send_raw(c.frame, c.binary);
        // The pair holds the WebSocket close code and its reason. Code 1000 is the normal closure,
        // which a protocol error must not report.
        const auto [code, reason] = bad->wait_closed();
        EXPECT_NE(code, 1000) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        // Waiting for the departure ties it to this row's actor before the next bad peer joins.
        EXPECT_EQ(host->expect("player_left")["actor"], actor) << c.what;
    }
    // The host is still connected and still master after every row: its stream is not answered by
    // a close, and its leave gets the ordinary reply.
    host->send({{"op", "stream"}, {"view", 1}, {"value", 1}});
    host->send({{"op", "leave"}});
    host->expect("left");
}

TEST_F(RoomServerTest, CloseReasonQuotingTheClientIsCutOnACharacterBoundary) {
    auto p = peer();
    // The quoted op is cut at 32 bytes, which falls inside the two-byte character.
    p->send({{"op", std::string(31, 'x') + "\u00e9tage"}});
    // The 31 x's fill bytes 1 to 31 and the accented letter takes bytes 32 and 33. A plain cut at
    // 32 would keep half of it, and a WebSocket close reason must be valid UTF-8, so the whole
    // letter goes and 31 bytes remain.
    EXPECT_EQ(p->wait_closed(), std::make_pair(1008, "unknown op '" + std::string(31, 'x') + "'"));
}

TEST_F(RoomServerTest, RequestsBeforeHelloAndForeignApplicationsAreTurnedAway) {
    // Built directly rather than through peer(), which would send the hello that this test leaves
    // out.
    WirePeer early(server_.port());
    early.send({{"op", "create"}, {"max_players", 2}});
    EXPECT_EQ(early.wait_closed().second, "hello expected");

    WirePeer stranger(server_.port());
    stranger.send({{"op", "hello"}, {"app", "other-game"}, {"version", "1"}});
    EXPECT_EQ(stranger.wait_closed().second, "unknown application");

    // Sends nothing at all, so the close can come only from the server's own timer. The reason is
    // the same as for a peer that spoke too early.
    WirePeer silent(server_.port());
    EXPECT_EQ(silent.wait_closed().second, "hello expected") << "hello has a deadline";
}

TEST_F(RoomServerTest, BadSettingsAreRefusedWithoutLosingTheConnection) {
    auto p = peer();
    // A setting out of range is answered with create_failed, unlike the malformed frames above,
    // which cost the sender its connection.
    p->send({{"op", "create"}, {"max_players", 0}});
    EXPECT_NE(p->expect("create_failed")["reason"].get<std::string>().find("max_players"),
              std::string::npos);
    // Leave serves as a probe: the answer shows that the connection still works and that the
    // refused create left the peer in no room.
    p->send({{"op", "leave"}});
    EXPECT_EQ(p->expect("error")["reason"], "not in a room");
    create(*p, 0);
    // The settings are fine this time; what refuses the request is that the peer already sits in
    // the room made just before.
    p->send({{"op", "create"}, {"max_players", 2}});
    EXPECT_EQ(p->expect("create_failed")["reason"], "already in a room");
}

TEST_F(RoomServerTest, ASingleNodeSendsNoRedirectAndHasNoTicketsToJoinWith) {
    auto host = peer("host");
    const Json created = create(*host, 9, 3);
    auto guest = peer("guest");
    // The ticket has the form the client tests use, 32 lower-case hexadecimal digits, and the room
    // exists. The join is therefore refused because the ticket was never issued. The joined frame
    // names the room as text, so id_of turns it into the number sent here.
    guest->send({{"op", "join"},
                 {"room", Room::id_of(created["room"].get<std::string>()).value()},
                 {"ticket", std::string(32, 'a')}});
    EXPECT_EQ(guest->expect_one_of({"joined", "join_failed"})["reason"], "no such ticket");
    join_random(*guest, 9, 3);
    // Accepts either frame so that a redirect would be seen and fail the comparison, instead of
    // leaving the test to wait for a join.
    EXPECT_EQ(guest->expect_one_of({"joined", "redirect"})["op"], "joined");
    // A join without what it needs breaks the protocol, as a rejoin without it does.
    auto rude = peer("rude");
    rude->send({{"op", "join"}, {"room", "nowhere"}});
    EXPECT_EQ(rude->wait_closed().first, 1008);
}

TEST_F(RoomServerTest, DroppedMemberRejoinsItsPlaceWithItsTokenOnly) {
    auto host = peer();
    create(*host, 0);
    auto guest = peer("guest");
    join_random(*guest, 0);
    // Keeps the room and token from the joined frame; together with the actor number they are what
    // a rejoin has to present.
    const Json place = guest->expect("joined");
    // A member of another room, dropped just after the guest: when its grace has ended, the
    // guest's has too.
    auto witness_host = peer();
    // A different mode keeps the witness out of the first room, so its departure is reported to
    // witness_host and not to host.
    create(*witness_host, 1);
    auto witness = peer();
    join_random(*witness, 1);
    witness->expect("joined");
    // The order matters: the guest is known to be inactive before the witness is killed, so the
    // guest's grace period started first and would end first.
    guest->kill();
    EXPECT_EQ(host->expect("player_inactive")["actor"], 2);
    witness->kill();
    witness_host->expect("player_inactive");
    // Sent while actor 2 is away. The numbers 0, 1 and 2 let the returning guest check that no
    // call was lost or moved.
    for (int seq = 0; seq < 3; ++seq) {
        host->send({{"op", "rpc"}, {"view", 1}, {"name", "SetButton"}, {"args", {seq}}});
    }
    join_random(*host, 0); // answered only after the calls were handled
    host->expect("join_failed");

    auto thief = peer();
    // Right room and right actor number, but a guessed token: knowing the place is not enough to
    // take it.
    thief->send({{"op", "rejoin"}, {"room", place["room"]}, {"actor", 2}, {"token", "guess"}});
    thief->expect("rejoin_failed");
    auto other_build = peer("guest", "2");
    // Here the token is the right one and only the version differs, so the refusal has its own
    // reason.
    other_build->send(
        {{"op", "rejoin"}, {"room", place["room"]}, {"actor", 2}, {"token", place["token"]}});
    EXPECT_EQ(other_build->expect("rejoin_failed")["reason"], "other application version");

    auto back = peer("guest");
    // The two refused attempts must not have used up the place or its token, since the same values
    // are accepted now.
    back->send(
        {{"op", "rejoin"}, {"room", place["room"]}, {"actor", 2}, {"token", place["token"]}});
    const Json rejoined = back->expect("joined");
    EXPECT_EQ(rejoined["actor"], 2);
    EXPECT_EQ(rejoined["master"], 1);
    for (int seq = 0; seq < 3; ++seq) {
        EXPECT_EQ(back->expect("rpc")["args"][0], seq) << "calls made meanwhile are kept";
    }
    EXPECT_EQ(host->expect("player_returned")["actor"], 2);
    // The witness's grace has now run out, and the guest's would have run out earlier. The host's
    // next frame therefore tells whether the guest's return cancelled its removal.
    witness_host->expect("player_left");
    back->send(marker());
    const Json next = host->expect_one_of({"player_left", "rpc"});
    EXPECT_EQ(next["op"], "rpc") << "the grace period ended the place taken back";
    EXPECT_EQ(next["from"], 2);
}

TEST_F(RoomServerTest, KilledMemberLeavesAfterTheGracePeriodAndTheMasterRoleMoves) {
    auto host = peer();
    create(*host, 0);
    auto guest = peer();
    join_random(*guest, 0);
    guest->expect("joined");
    // The master is the one killed. The role must move when it becomes inactive, while its place
    // is still held; only then does the grace period end in player_left.
    host->kill();
    EXPECT_EQ(guest->expect("player_inactive")["actor"], 1);
    EXPECT_EQ(guest->expect("master_switched")["master"], 2) << "play goes on at once";
    EXPECT_EQ(guest->expect("player_left")["actor"], 1);

    // The host's place is already gone, so this leaves a room without any connected member, whose
    // last held place must also expire before the room does.
    guest->kill();
    EXPECT_TRUE(rooms_become(0)) << "a room whose members all dropped goes with the grace";
}

TEST_F(RoomServerTest, HalfOpenConnectionIsFoundByPings) {
    auto host = peer();
    create(*host, 0);
    // Built by hand with the flag that peer() leaves at its default. After its join this guest
    // sends nothing more and its connection stays open, so unanswered pings are what gives it
    // away.
    WirePeer guest(server_.port(), false);
    guest.send({{"op", "hello"}, {"app", "quorvel"}, {"version", "1"}});
    join_random(guest, 0);
    // The join is confirmed from the host's side before the host waits for the silent guest to be
    // marked inactive and then removed.
    host->expect("player_entered");
    EXPECT_EQ(host->expect("player_inactive")["actor"], 2);
    EXPECT_EQ(host->expect("player_left")["actor"], 2);
}

TEST_F(RoomServerTest, QuietMembersThatAnswerPingsAreKept) {
    auto host = peer();
    create(*host, 0);
    auto guest = peer();
    join_random(*guest, 0);
    guest->expect("joined");
    host->expect("player_entered");
    // Seven ping intervals without a frame from either: only the pings keep them.
    EXPECT_FALSE(host->receives("player_inactive", 1400ms));
    // Not being reported inactive is not enough: a call must still get through from the guest to
    // the host.
    guest->send({{"op", "rpc"}, {"view", 1}, {"name", "Still"}, {"args", Json::array()}});
    EXPECT_EQ(host->expect("rpc")["name"], "Still");
}

class RoomServerLimitsTest : public RoomServerTest {
protected:
    // Limits small enough to reach with a few peers, laid over the fast timings. The rate allows
    // ten messages at once and then five a second.
    static RoomServerOptions limited() {
        auto options = RoomsTestServer::fast_options();
        options.messages_per_second = 5;
        options.message_burst = 10;
        options.max_rooms = 1;
        options.max_connections = 3;
        return options;
    }
    RoomServerLimitsTest() : RoomServerTest(limited()) {}
};

TEST_F(RoomServerLimitsTest, FloodingClientIsDisconnectedAndRoomAndConnectionCountsAreCapped) {
    // Host, other and third use up the three connections and must stay alive, since a peer that
    // ended would free a place for the fourth. The fourth is refused before it sends anything,
    // with 1013, the WebSocket code for trying again later.
    auto host = peer();
    create(*host, 0);
    auto other = peer();
    other->send({{"op", "create"}, {"max_players", 2}});
    EXPECT_EQ(other->expect("create_failed")["reason"], "too many rooms");
    auto third = peer();
    WirePeer fourth(server_.port());
    EXPECT_EQ(fourth.wait_closed(), std::make_pair(1013, std::string("server full")));

    // The hello and the create already count against the burst of ten, so thirty more in a quick
    // run pass the limit with a wide margin.
    for (int i = 0; i < 30; ++i) {
        host->send({{"op", "nick"}, {"nick", "spam"}});
    }
    EXPECT_EQ(host->wait_closed().second, "message rate limit exceeded");
    EXPECT_TRUE(rooms_become(0));
}

// A burst that never refills while the test runs: what is parsed does not depend on how fast a
// loaded machine lets the server read.
class RoomServerClosedFlooderTest : public RoomServerTest {
protected:
    // At 0.001 messages a second one allowance takes 1000 seconds to return, so the burst of ten
    // is effectively all this client gets.
    static RoomServerOptions no_refill() {
        auto options = RoomsTestServer::fast_options();
        options.messages_per_second = 0.001;
        options.message_burst = 10;
        return options;
    }
    RoomServerClosedFlooderTest() : RoomServerTest(no_refill()) {}
};

TEST_F(RoomServerClosedFlooderTest, WhatAClosedFlooderSendsIsNotParsed) {
    auto flooder = peer();
    // Read after the greeting, so the difference taken at the end counts the nick frames alone.
    const std::uint64_t before = server_.server().frames_parsed();
    // One write of far more frames than the burst allows: the server reads a good part of
    // them at once, and stops taking them apart at the frame that passes the limit.
    std::vector<Json> frames(400, Json{{"op", "nick"}, {"nick", "spam"}});
    flooder->send_together(frames);
    EXPECT_EQ(flooder->wait_closed().second, "message rate limit exceeded");
    // The hello took one of the burst's ten; nine more passed and the tenth closed it.
    EXPECT_EQ(server_.server().frames_parsed() - before, 10U);
}

// One address may not take what the server has for everyone.
class RoomServerAddressTest : public RoomServerTest {
protected:
    // Two connections and one room for each address, with the server-wide limits left as
    // fast_options sets them.
    static RoomServerOptions per_address() {
        auto options = RoomsTestServer::fast_options();
        options.max_connections_per_address = 2;
        options.max_rooms_per_address = 1;
        return options;
    }
    RoomServerAddressTest() : RoomServerTest(per_address()) {}

    std::unique_ptr<WirePeer> peer_from(const std::string& address) {
        auto p = std::make_unique<WirePeer>(server_.port(), true, address);
        p->hello();
        return p;
    }

    // Polls as rooms_become does, because the server notices a killed connection some time after
    // the peer is gone.
    bool address_connections_become(const std::string& address, std::size_t count) {
        for (int i = 0; i < 300; ++i) {
            if (server_.server().address_connections(address) == count) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

TEST_F(RoomServerAddressTest, OneAddressGetsItsShareOfConnectionsAndRoomsAndOthersTheRest) {
    auto first = peer_from("127.0.0.1");
    create(*first, 0);
    auto second = peer_from("127.0.0.1");
    // The second connection is within its limit of two, but the address already has its one room.
    // The reason differs from the server-wide "too many rooms".
    second->send({{"op", "create"}, {"max_players", 2}});
    EXPECT_EQ(second->expect("create_failed")["reason"], "too many rooms from this address");
    WirePeer third(server_.port());
    EXPECT_EQ(third.wait_closed(),
              std::make_pair(1013, std::string("too many connections from this address")));

    // Another address connects and makes a room as if the first were not there.
    auto other = peer_from("127.0.0.2");
    EXPECT_EQ(create(*other, 1)["actor"], 1);

    // A room that goes and a connection that ends give their places back.
    first->send({{"op", "leave"}});
    first->expect("left");
    // One room remains, the one made from the other address. Waiting for this count makes sure the
    // first address has its place back before second tries again.
    ASSERT_TRUE(rooms_become(1));
    EXPECT_EQ(create(*second, 2)["actor"], 1);
    first->kill();
    // The count must fall from 2 to 1 before the next connection, which would otherwise be turned
    // away like third.
    ASSERT_TRUE(address_connections_become("127.0.0.1", 1));
    auto again = peer_from("127.0.0.1");
    // Joins the room that second just made. Being a guest there does not count as a room for the
    // address, which is already at its limit of one.
    again->send({{"op", "join_random"}, {"filter", {{"GameMode", 2}}}, {"max_players", 2}});
    EXPECT_EQ(again->expect("joined")["actor"], 2);
}

// A member that stops reading while another floods the room with large calls.
class RoomServerFloodTest : public RoomServerTest {
protected:
    // A call is slightly smaller than the pause mark, so the second one queued passes it. The 300
    // calls come to about 17.6 MiB.
    static constexpr std::size_t pause_bytes = 64 * 1024;
    static constexpr std::size_t call_bytes = 60 * 1024;
    static constexpr int calls = 300; // far beyond what the sockets' buffers hold

    static RoomServerOptions flow_options(std::chrono::milliseconds stall) {
        auto options = RoomsTestServer::fast_options();
        options.ping_interval = 5s; // the stalled reader is not dropped for missing pings
        options.flow_pause_bytes = pause_bytes;
        options.flow_stall_timeout = stall;
        return options;
    }
    // The long default keeps the lagging reader connected while a test holds it back;
    // RoomServerStallTest passes a short one to get it closed.
    explicit RoomServerFloodTest(std::chrono::milliseconds stall = 60s)
        : RoomServerTest(flow_options(stall)) {}

    void flood_stalled_guest() {
        create(*host_, 0);
        join_random(*guest_, 0);
        guest_->expect("joined");
        host_->expect("player_entered");
        // Reading stops only once the join is confirmed on both sides; earlier, the guest's own
        // joined frame would be left unread.
        guest_->pause_reading();
        const std::string payload(call_bytes, 'x');
        for (int seq = 0; seq < calls; ++seq) {
            // The sequence number comes first in the arguments so that the reader can check the
            // order without looking at the payload.
            host_->send({{"op", "rpc"}, {"view", 1}, {"name", "Flood"}, {"args", {seq, payload}}});
        }
    }

    // Waits until the relay's queue to the stalled guest has passed the pause mark.
    bool congestion_reached() {
        // The peak never falls back, so a queue that grew and drained between two polls is still
        // noticed. 500 tries of 10 ms give about five seconds.
        for (int i = 0; i < 500 && server_.server().peak_queued_bytes() <= pause_bytes; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return server_.server().peak_queued_bytes() > pause_bytes;
    }

    // The queue stops growing within a frame or two of the pause mark, not at the 1 MiB cut.
    void expect_queue_bounded() {
        // The bound is 65536 + 2 * (61440 + 64) = 188544 bytes; the 64 leaves space for the JSON
        // around each payload.
        EXPECT_LE(server_.server().peak_queued_bytes(), pause_bytes + 2 * (call_bytes + 64));
    }

    // These are initialised after the base class, so server_ is listening by then, and destroyed
    // before it.
    std::unique_ptr<WirePeer> host_ = peer("host");
    std::unique_ptr<WirePeer> guest_ = peer("guest");
};

TEST_F(RoomServerFloodTest, SenderIsHeldWhileTheReaderLagsAndEveryCallArrivesInOrderAfter) {
    flood_stalled_guest();
    ASSERT_TRUE(congestion_reached());

    // Other rooms are not held up by the flood.
    auto a = peer();
    // Mode 7 keeps these two apart from the flooded room, which has mode 0. Their call has to
    // arrive while the guest is still not reading.
    create(*a, 7);
    auto b = peer();
    join_random(*b, 7);
    b->expect("joined");
    a->send({{"op", "rpc"}, {"view", 2}, {"name", "Move"}, {"args", {4}}});
    EXPECT_EQ(b->expect("rpc")["args"][0], 4);

    // Checked while the reader is held back, and again after the calls have drained, when the
    // queue had a second chance to overshoot.
    expect_queue_bounded();
    guest_->resume_reading();
    for (int seq = 0; seq < calls; ++seq) {
        ASSERT_EQ(guest_->expect("rpc")["args"][0], seq) << "held, not dropped";
    }
    expect_queue_bounded();
}

class RoomServerStallTest : public RoomServerFloodTest {
protected:
    RoomServerStallTest() : RoomServerFloodTest(300ms) {}
};

TEST_F(RoomServerStallTest, ReaderThatStaysStalledIsClosedAndTheSenderGoesOn) {
    flood_stalled_guest();
    ASSERT_TRUE(congestion_reached());
    // Here the guest never reads again. The server gives it up after the stall timeout, and the
    // host learns of it as an ordinary departure.
    EXPECT_EQ(host_->expect("player_left")["actor"], 2);
    host_->send({{"op", "leave"}});
    // The leave was sent behind the whole flood, so its answer shows that the server took up
    // reading the held sender again. The longer wait allows for the megabytes in between.
    host_->expect("left", 10s); // after the rest of its flood, now read again
    expect_queue_bounded();
}

} // namespace
} // namespace rooms::test
