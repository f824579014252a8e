// The match controller against a rooms relay that keeps no rules of the game: a forged call,
// written by hand on a raw connection, reaches the peer, and the peer's own judge drops it.
#include "online/MPGameController.h"

#include "match/GameConstants.h"
#include "online/MPLauncher.h"
#include "online/MPLivesManager.h"
#include "online/MultiPlayerConnectingScene.h"
#include "online/MultiplayerScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Text.h"
#include "platform/net/rooms/RoomsClient.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/rooms/WirePeer.h"
#include "tests/services/FakeGameServices.h"
#include "tests/support/StepUntil.h"
#include "ui/skin_look.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace online {
namespace {

using namespace std::chrono_literals;
using Json = rooms::test::WirePeer::Json;

class MPGameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink_ = engine_.log().add_sink(
            [this](engine::LogLevel, const std::string& text) { logged_.push_back(text); });
        rooms::RoomsClientOptions options;
        options.port = server_.port();
        client_ = std::make_shared<rooms::RoomsClient>(options);
        services::Services::set_rooms(client_);
        engine::SceneManager::register_scene("MenuScene", [] {});
        register_connecting_scene();
        register_multiplayer_scene();
        player::PlayerData::Lives = 5;
        player::PlayerData::RankPoints = 1000;
        match::GameConstants::board_size = 3;
        // The game's player is the circle and moves first.
        MPGameController::master_takes_first_seat = true;
    }
    void TearDown() override {
        MPGameController::master_takes_first_seat.reset();
        services::Services::set_rooms(nullptr);
        engine_.log().remove_sink(sink_);
    }

    bool saw(const std::string& start) const {
        return std::any_of(logged_.begin(), logged_.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
    // Frames of 1/60 s at real-time pace until `done`; false after `limit`.
    bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
        return quorvel_test::step_until(engine_, done, limit, 16ms);
    }
    static Json call(const std::string& name, Json args) {
        return {{"op", "rpc"}, {"view", MPGameController::view}, {"name", name}, {"args", args}};
    }

    // The game's player creates a room and is in the match scene; a raw client (actor 2)
    // joins and both confirm, so that the match runs with the game's player to move.
    void start_match(rooms::test::WirePeer& raw) {
        MPLauncher::Instance()->StartMultiplayer(match::GameMode::MODE_3);
        ASSERT_TRUE(run_until([&] { return MPGameController::Instance() != nullptr; }));
        raw.hello("forger", client_->settings().app_version);
        raw.send({{"op", "join_random"}, {"filter", {{"GameMode", 0}}}, {"max_players", 2}});
        joined_ = raw.expect("joined");
        ASSERT_TRUE(run_until([] { return MPGameController::Instance()->Players().size() == 2; }));
        raw.send(call("SetMPPlayerData", {2, "forger", 1000, ""}));
        raw.send(call("SetPlayerReadyRPC", {2}));
        MPGameController* gc = MPGameController::Instance();
        gc->SetPlayerReady(*gc->GetLocalPlayer());
        ASSERT_TRUE(run_until([&] { return gc->CurrentTurnPlayer().has_value(); }));
    }

    engine::Engine engine_;
    // The test relay keeps no rules of the game, as a relay the peer cannot trust.
    rooms::test::RoomsTestServer server_;
    std::shared_ptr<rooms::RoomsClient> client_;
    std::vector<std::string> logged_;
    int sink_ = 0;
    // The raw client's "joined": its room, actor and rejoin token.
    Json joined_;
};

TEST_F(MPGameControllerTest, ForgedCallsFromTheOtherPlayerAreDroppedAndLogged) {
    rooms::test::WirePeer raw(server_.port());
    start_match(raw);
    MPGameController* gc = MPGameController::Instance();
    ASSERT_EQ(gc->CurrentTurnPlayer()->actor_number, 1);
    struct Forged {
        const char* name;
        Json args;
    };
    // Out of turn, for the other seat's mark, and what only the master may say.
    for (const Forged& f :
         {Forged{"SetButton", {4, 2, 2}}, Forged{"SetButton", {4, 1, 1}}, Forged{"SetTurn", {2}},
          Forged{"HandlePlayerWonRPC", {2}}, Forged{"HandleDrawRPC", Json::array()}}) {
        SCOPED_TRACE(f.name);
        logged_.clear();
        raw.send(call(f.name, f.args));
        EXPECT_TRUE(run_until([&] { return saw(std::string("Refused call ") + f.name); }, 3s));
    }
    EXPECT_EQ(gc->match()->cell(4), 0);
    EXPECT_EQ(gc->CurrentTurnPlayer()->actor_number, 1);
    EXPECT_FALSE(gc->ended());
    EXPECT_EQ(player::PlayerData::Loses, 0);

    // The honest game goes on: the player's own mark counts.
    gc->OnCellTapped(4);
    EXPECT_EQ(gc->match()->cell(4), 1);
    EXPECT_EQ(gc->CurrentTurnPlayer()->actor_number, 2);
}

// The other player's connection drops: their badge says "Reconnecting" with the seconds of the
// grace the server gave (1 s on the test relay). Back within it, the sign clears and the match
// goes on; gone past it, this player wins, and the screen says the opponent disconnected.
TEST_F(MPGameControllerTest, TheOpponentsBadgeSaysReconnectingUntilTheyAreBackOrGone) {
    auto raw = std::make_unique<rooms::test::WirePeer>(server_.port());
    start_match(*raw);
    MPGameController* gc = MPGameController::Instance();
    auto* away = engine::SceneManager::find_path("Canvas/guest_view/away");
    auto* away_txt = engine::SceneManager::find_path("Canvas/guest_view/away/away_txt");
    ASSERT_TRUE(away && away_txt);
    EXPECT_FALSE(away->active_self());

    raw->kill();
    ASSERT_TRUE(run_until([&] { return gc->opponent_away(); }));
    EXPECT_TRUE(saw("Opponent away: reconnecting, 1 s of grace"));
    engine_.step_frame(1.0 / 60.0); // the badge writes its seconds in its update
    EXPECT_TRUE(away->active_self());
    EXPECT_EQ(away_txt->get_component<engine::Text>()->text, "Reconnecting 1s");

    rooms::test::WirePeer back(server_.port());
    back.hello("forger", client_->settings().app_version);
    back.send({{"op", "rejoin"},
               {"room", joined_["room"]},
               {"actor", joined_["actor"]},
               {"token", joined_["token"]}});
    back.expect("joined");
    ASSERT_TRUE(run_until([&] { return saw("Opponent back"); }));
    EXPECT_FALSE(gc->opponent_away());
    EXPECT_FALSE(away->active_self());
    EXPECT_FALSE(gc->ended());

    back.kill();
    ASSERT_TRUE(run_until([&] { return gc->ended(); }, 5s));
    ASSERT_TRUE(gc->match()->result());
    EXPECT_EQ(gc->match()->result()->end, rooms::MatchEnd::Dropped);
    EXPECT_EQ(gc->match()->result()->winner, 1);
    EXPECT_FALSE(away->active_self());
    auto* left = engine::SceneManager::find_path("left_txt");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->get_component<engine::Text>()->text, "Opponent disconnected: you win");
    EXPECT_EQ(player::PlayerData::Wins, 1);
}

// Losing the last life starts the refill countdown at the loss, with the out-of-lives panel
// still hidden: a later panel (or a restart) resumes it less the time since.
TEST_F(MPGameControllerTest, LosingTheLastLifeStartsTheCountdownAtOnce) {
    player::PlayerData::Lives = 1;
    engine::Prefs::set_float("LivesCounter", 0.0F);
    rooms::test::WirePeer raw(server_.port());
    start_match(raw);
    MPGameController* gc = MPGameController::Instance();
    // The other player makes the middle row while the game's player plays elsewhere.
    for (auto [mine, theirs] : {std::pair{0, 3}, std::pair{1, 4}, std::pair{8, 5}}) {
        gc->OnCellTapped(mine);
        raw.send(call("SetButton", {theirs, 2, 2}));
        raw.send(call("SetTurn", {1}));
        ASSERT_TRUE(run_until([&] {
            return gc->ended() ||
                   (gc->CurrentTurnPlayer() && gc->CurrentTurnPlayer()->actor_number == 1);
        }));
    }
    ASSERT_TRUE(run_until([&] { return saw("Game over: lose"); }));
    EXPECT_EQ(player::PlayerData::Lives, 0);
    EXPECT_FLOAT_EQ(engine::Prefs::get_float("LivesCounter"), MPLivesManager::DefaultTimerPerLife);
    EXPECT_TRUE(MPLivesManager::ParseExitTime(engine::Prefs::get_string("ExitGameTime")));
}

// A drop shorter than the service's grace period: the game takes its place back by itself, in
// the same match screen, and the mark the other player made meanwhile arrives.
TEST_F(MPGameControllerTest, ADroppedConnectionRejoinsTheMatchAndGetsWhatItMissed) {
    rooms::test::WirePeer raw(server_.port());
    start_match(raw);
    MPGameController* gc = MPGameController::Instance();
    gc->OnCellTapped(4);
    ASSERT_EQ(gc->CurrentTurnPlayer()->actor_number, 2);

    client_->drop_connection();
    raw.expect("player_inactive");
    raw.send(call("SetButton", {0, 2, 2}));
    raw.send(call("SetTurn", {1}));
    // Over the board meanwhile: "Connection lost. Reconnecting...", gone once the seat is back.
    engine::GameObject* overlay = engine::SceneManager::find_path("Canvas/mp_reconnect_ui");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(run_until([&] { return saw("Connection lost in the match, reconnecting"); }));
    EXPECT_TRUE(overlay->active_self());
    EXPECT_EQ(engine::SceneManager::find_path("Canvas/mp_reconnect_ui/card/reconnect_txt")
                  ->get_component<engine::Text>()
                  ->text,
              "Connection lost. Reconnecting...");
    EXPECT_FALSE(engine::SceneManager::find_path("Canvas/mp_reconnect_ui/card/reconnect_menu_bt")
                     ->active_self());
    ASSERT_TRUE(run_until([&] { return saw("Rejoined the match"); }));
    EXPECT_FALSE(overlay->active_self());
    ASSERT_TRUE(run_until([&] { return gc->CurrentTurnPlayer()->actor_number == 1; }));
    EXPECT_EQ(MPGameController::Instance(), gc) << "the match screen was not started over";
    EXPECT_EQ(engine::SceneManager::active_scene().name(), MPLauncher::match_scene);
    EXPECT_EQ(gc->match()->cell(0), 2);
    EXPECT_EQ(gc->match()->cell(4), 1);
    EXPECT_FALSE(gc->ended());
    raw.expect("player_returned");
}

// The same for the player who joined: the rejoin does not load the master's scene again.
TEST_F(MPGameControllerTest, TheJoinerRejoinsInTheSameMatchScreen) {
    rooms::test::WirePeer raw(server_.port());
    raw.hello("master", client_->settings().app_version);
    raw.send({{"op", "create"},
              {"max_players", 2},
              {"props", {{"GameMode", 0}}},
              {"lobby", {"GameMode"}}});
    raw.expect("joined");
    raw.send({{"op", "load_scene"}, {"name", MPLauncher::match_scene}});
    MPLauncher::Instance()->StartMultiplayer(match::GameMode::MODE_3);
    ASSERT_TRUE(run_until([&] { return MPGameController::Instance() != nullptr; }));
    raw.expect("player_entered");
    // The game's player (actor 2) takes the first seat and moves first.
    raw.send(call("SetPlayersRPC", {2, 1}));
    raw.send(call("SetMPPlayerData", {1, "master", 1000, ""}));
    raw.send(call("SetPlayerReadyRPC", {1}));
    MPGameController* gc = MPGameController::Instance();
    ASSERT_TRUE(run_until([&] { return gc->Players().size() == 2; }));
    gc->SetPlayerReady(*gc->GetLocalPlayer());
    ASSERT_TRUE(run_until([&] { return saw("Set Player Ready Invoke"); }));
    // The master starts the game once the game's ready has reached it.
    while (raw.expect("rpc")["name"] != "SetPlayerReadyRPC") {
    }
    raw.send(call("StartGame", Json::array()));
    ASSERT_TRUE(run_until([&] { return gc->CurrentTurnPlayer().has_value(); }));
    gc->OnCellTapped(4);
    ASSERT_EQ(gc->CurrentTurnPlayer()->actor_number, 1);

    client_->drop_connection();
    raw.expect("player_inactive");
    raw.send(call("SetButton", {0, 2, 1}));
    raw.send(call("SetTurn", {2}));
    ASSERT_TRUE(run_until([&] { return saw("Rejoined the match"); }));
    ASSERT_TRUE(run_until([&] { return gc->CurrentTurnPlayer()->actor_number == 2; }));
    // A mark out of turn, sent after the rejoin: its refusal comes after anything the rejoin
    // would have started, such as a second load of the match scene.
    raw.expect("player_returned");
    raw.send(call("SetButton", {8, 2, 1}));
    ASSERT_TRUE(run_until([&] { return saw("Refused call SetButton"); }));
    EXPECT_EQ(MPGameController::Instance(), gc) << "the match screen was not started over";
    EXPECT_EQ(engine::SceneManager::active_scene().name(), MPLauncher::match_scene);
    EXPECT_EQ(gc->match()->cell(0), 1);
    EXPECT_EQ(gc->match()->cell(8), 0);
    EXPECT_FALSE(gc->ended());
}

// The joiner's scene starts only in the frame after its join, and the master seats the players
// as soon as the joiner enters: the seats, the master's data and the joined panel can all reach
// the joiner before its match screen is up. They are held and given to the match controller as
// it starts, which is before the screen's own start: the badges must still show both players.
TEST_F(MPGameControllerTest, AJoinerWhoseSeatsCameBeforeItsScreenShowsBothPlayers) {
    auto games = std::make_shared<quorvel_test::FakeGameServices>();
    games->player = services::GamesPlayer{"id-joiner", "Joiner", ""};
    games->signed_in = true;
    services::Services::set_game_services(games);
    rooms::test::WirePeer raw(server_.port());
    raw.hello("Master", client_->settings().app_version);
    raw.send({{"op", "create"},
              {"max_players", 2},
              {"props", {{"GameMode", 0}}},
              {"lobby", {"GameMode"}}});
    raw.expect("joined");
    raw.send({{"op", "load_scene"}, {"name", MPLauncher::match_scene}});
    client_->set_nickname("Joiner");
    MPLauncher::Instance()->StartMultiplayer(match::GameMode::MODE_3);
    // The frame of the join asks for the match scene, which is built at its end: it is there,
    // not started.
    ASSERT_TRUE(run_until([&] { return client_->in_room(); }));
    ASSERT_NE(MPGameController::Instance(), nullptr);
    raw.expect("player_entered");
    // The master's first calls as the game sends them, the circle its own, then a marker.
    raw.send(call("SetPlayersRPC", {1, 2}));
    raw.send(call("SetMPPlayerData", {1, "Master", 1300, ""}));
    raw.send(call("ShowJoinInfoRPC", {2}));
    raw.send(call("Marker", Json::array()));
    ASSERT_TRUE(quorvel_test::pump_until(
        *engine_.main_queue(), [&] { return saw("Rooms: no handler for call Marker"); }, 10s));
    ASSERT_TRUE(run_until([&] { return MPGameController::Instance()->Players().size() == 2; }));

    auto text = [](const std::string& path) {
        engine::GameObject* o = engine::SceneManager::find_path("Canvas/" + path);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text : std::string("(none)");
    };
    auto mark = [](const std::string& view) {
        engine::GameObject* o = engine::SceneManager::find_path("Canvas/" + view + "/mark");
        auto* look = o && o->active_self() ? o->get_component<ui::skin_look>() : nullptr;
        return look ? look->role : ui::skin_look::part::label;
    };
    EXPECT_EQ(text("local_view/name"), "Joiner");
    EXPECT_EQ(text("local_view/rating"), "1000");
    EXPECT_EQ(mark("local_view"), ui::skin_look::part::cross_mark);
    EXPECT_EQ(text("guest_view/name"), "Master");
    EXPECT_EQ(text("guest_view/avatar/initial"), "M");
    EXPECT_EQ(text("guest_view/rating"), "1300");
    EXPECT_EQ(mark("guest_view"), ui::skin_look::part::circle_mark);

    // Both ready: the circle, the master, is to move, and its badge shows the turn.
    engine::GameObject* ok = engine::SceneManager::find_path("joined_ok_bt");
    ASSERT_NE(ok, nullptr);
    // Pressable once the panel has grown in.
    ASSERT_TRUE(run_until([&] { return engine::Input::tap(*ok); }));
    raw.send(call("SetPlayerReadyRPC", {1}));
    for (;;) {
        const Json frame = raw.expect("rpc");
        if (frame["name"] == "SetPlayerReadyRPC") {
            break;
        }
    }
    raw.send(call("StartGame", Json::array()));
    MPGameController* gc = MPGameController::Instance();
    ASSERT_TRUE(run_until([&] { return gc->CurrentTurnPlayer().has_value(); }));
    auto shown = [](const std::string& path) {
        engine::GameObject* o = engine::SceneManager::find_path("Canvas/" + path);
        return o && o->active_in_hierarchy();
    };
    EXPECT_TRUE(shown("guest_view/timer"));
    EXPECT_TRUE(shown("guest_view/selector"));
    EXPECT_FALSE(shown("local_view/timer"));
    services::Services::set_game_services(nullptr);
}

} // namespace
} // namespace online
