#include "platform/protocol/RoomsWire.h"
#include "tests/online/GameCalls.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/rooms/WirePeer.h"

#include <gtest/gtest.h>
#include <memory>

namespace rooms::test {
namespace {

using Json = nlohmann::json;

RoomServerOptions refereed() {
    auto options = RoomsTestServer::fast_options();
    options.game_rules = true;
    return options;
}

// Two raw clients in a room of the game on a relay that keeps its rules: the creator is the
// master (actor 1), the other the guest (actor 2).
class GameRulesRelay : public ::testing::Test {
protected:
    struct Pair {
        std::unique_ptr<WirePeer> host;
        std::unique_ptr<WirePeer> guest;
        WirePeer& of(int actor) { return actor == master ? *host : *guest; }
        WirePeer& other(int actor) { return actor == master ? *guest : *host; }
    };

    Pair room(const Json& props = {{"GameMode", 0}}) {
        Pair p{std::make_unique<WirePeer>(server_.port()),
               std::make_unique<WirePeer>(server_.port())};
        p.host->hello("host");
        Json lobby = Json::array();
        for (const auto& [name, value] : props.items()) {
            lobby.push_back(name);
        }
        p.host->send({{"op", "create"}, {"max_players", 2}, {"props", props}, {"lobby", lobby}});
        p.host->expect("joined");
        p.guest->hello("guest");
        p.guest->send({{"op", "join_random"}, {"filter", props}, {"max_players", 2}});
        p.guest->expect("joined");
        p.host->expect("player_entered");
        return p;
    }

    static Json frame(const GameCall& call) {
        return {{"op", "rpc"},
                {"view", 1},
                {"name", call.name},
                {"args", RoomsWire::values_to_json(call.args)}};
    }

    // Sends honest calls, each heard by the other player before the next goes.
    static void play(Pair& p, const Calls& calls) {
        for (const auto& call : calls) {
            p.of(call.sender).send(frame(call));
            const Json heard = p.other(call.sender).expect("rpc");
            ASSERT_EQ(heard["name"], call.name);
            ASSERT_EQ(heard["from"], call.sender);
        }
    }

    // The sender is told of the refusal, and the other player's next call is a later one.
    static void expect_refused(Pair& p, int sender, const std::string& text) {
        p.of(sender).send_raw(text);
        const Json error = p.of(sender).expect("error");
        EXPECT_EQ(error["request"], "rpc");
        EXPECT_NE(error["reason"].get<std::string>().find("refused"), std::string::npos);
        p.of(sender).send(
            {{"op", "rpc"}, {"view", 1}, {"name", "Marker"}, {"args", Json::array()}});
        EXPECT_EQ(p.other(sender).expect("rpc")["name"], "Marker") << "the forged call got through";
    }

    RoomsTestServer server_{refereed()};
};

TEST_F(GameRulesRelay, ForgedCallsNeverReachTheOtherPlayer) {
    for (const auto& f : forgeries()) {
        SCOPED_TRACE(f.what);
        Pair p = room();
        play(p, f.setup);
        expect_refused(p, f.forged.sender, frame(f.forged).dump());
    }
}

TEST_F(GameRulesRelay, FramesTheFullDecoderReadsAreJudgedToo) {
    Pair p = room();
    play(p, started());
    // An extra field and an escaped name both take the full decoder.
    expect_refused(p, master,
                   R"({"op":"rpc","view":1,"name":"SetButton","args":[0,2,1],"extra":true})");
    expect_refused(p, master, R"({"op":"rpc","view":1,"name":"SetBu\u0074ton","args":[0,2,1]})");
    play(p, move(guest, 0)); // the refusals changed nothing
}

TEST_F(GameRulesRelay, HonestMatchAndOtherCallsPass) {
    Pair p = room();
    play(p, started() + move(guest, 0) + move(master, 3) + move(guest, 1) + move(master, 4) +
                move(guest, 2) + Calls{{master, "HandlePlayerWonRPC", {guest}}});
    play(p, {{guest, "SomethingElse", {1}}});

    // A room that is not the game's relays the game's names as any other call.
    Pair plain = room({{"Other", 1}});
    play(plain, {{guest, "SetButton", {99, 7, master}}});
}

} // namespace
} // namespace rooms::test
