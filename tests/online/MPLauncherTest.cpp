// Matchmaking and the rematch against the real rooms server: the launcher and the connecting
// screen driven frame by frame, at real-time pace, as the game runs them.
#include "online/MPLauncher.h"

#include "match/GameConstants.h"
#include "online/MultiPlayerConnectingScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/rooms/RoomsClient.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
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

namespace online {
namespace {

using namespace std::chrono_literals;

class MPLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink_ = engine_.log().add_sink(
            [this](engine::LogLevel, const std::string& text) { logged_.push_back(text); });
        rooms::RoomsClientOptions options;
        options.port = server_.port();
        options.handshake_timeout = 1000ms;
        client_ = std::make_shared<rooms::RoomsClient>(options);
        services::Services::set_rooms(client_);
        engine::SceneManager::register_scene("MenuScene", [] {});
        register_connecting_scene();
        player::PlayerData::Lives = 5;
        match::GameConstants::board_size = 6;
        MultiPlayerConnectingScene::isFromGame = false;
        MultiPlayerConnectingScene::isRematch = false;
    }
    void TearDown() override {
        services::Services::set_rooms(nullptr);
        engine_.log().remove_sink(sink_);
    }

    bool saw(const std::string& line) const {
        return std::count(logged_.begin(), logged_.end(), line) > 0;
    }
    // Frames of 1/60 s at real-time pace until `done`; false after `limit`.
    bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
        return quorvel_test::step_until(engine_, done, limit, 16ms);
    }

    engine::Engine engine_;
    rooms::test::RoomsTestServer server_;
    std::shared_ptr<rooms::RoomsClient> client_;
    std::vector<std::string> logged_;
    int sink_ = 0;
};

TEST_F(MPLauncherTest, AMatchmakingAskedBeforeTheConnectionJoinsOnceConnected) {
    MPLauncher* launcher = MPLauncher::Instance();
    launcher->StartMultiplayer(match::GameMode::MODE_9);
    ASSERT_TRUE(run_until([&] { return client_->in_room(); }));
    EXPECT_EQ(client_->room()->custom_properties.at("GameMode"), 2);
    EXPECT_EQ(client_->room()->max_players, 2);
    EXPECT_TRUE(client_->is_master_client());
}

// Cancelled while the join is on its way: the room it ends in is left at once, and the menu
// the player went to stays.
TEST_F(MPLauncherTest, ACancelDuringTheJoinLeavesTheRoomItEndsIn) {
    // Another player waits in a room of the mode, so the join succeeds.
    struct Visits final : services::RoomsListener {
        int entered = 0;
        int left = 0;
        void on_player_entered_room(const services::RoomPlayer&) override { ++entered; }
        void on_player_left_room(const services::RoomPlayer&) override { ++left; }
    } visits;
    rooms::RoomsClientOptions options;
    options.port = server_.port();
    rooms::RoomsClient other(options);
    other.add_listener(&visits);
    other.connect({});
    ASSERT_TRUE(run_until([&] { return other.is_connected_and_ready(); }));
    other.create_room({2, {{"GameMode", 0}}, {"GameMode"}});
    ASSERT_TRUE(run_until([&] { return other.in_room(); }));

    MPLauncher* launcher = MPLauncher::Instance();
    launcher->Connect();
    ASSERT_TRUE(run_until([&] { return client_->is_connected_and_ready(); }));
    launcher->StartMultiplayer(match::GameMode::MODE_3);
    launcher->Cancel();
    // The join arrives, and the room is left again at once.
    ASSERT_TRUE(run_until([&] { return visits.left == 1; }));
    EXPECT_EQ(visits.entered, 1);
    EXPECT_FALSE(client_->in_room());
    EXPECT_EQ(other.players().size(), 1U);
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "MenuScene");
    EXPECT_TRUE(saw("Leave from lobby"));
}

// Play again in a room: the room is left, the connecting screen reconnects and matchmakes for
// the same size again; with no lives left it goes no further than the screen, which shows the
// out-of-lives panel.
TEST_F(MPLauncherTest, PlayAgainLeavesReconnectsAndMatchmakesTheSameSize) {
    engine::SceneManager::load_scene(MultiPlayerConnectingScene::scene_name);
    ASSERT_TRUE(run_until([&] { return client_->in_room(); }));
    EXPECT_EQ(client_->room()->custom_properties.at("GameMode"), 1);
    logged_.clear();

    MPLauncher::Instance()->PlayAgain();
    ASSERT_TRUE(run_until([&] { return saw("Start Main Game from Rematch"); }));
    EXPECT_TRUE(saw("Start Rematch"));
    EXPECT_FALSE(MultiPlayerConnectingScene::isRematch);
    ASSERT_TRUE(run_until([&] { return client_->in_room(); }));
    EXPECT_EQ(client_->room()->custom_properties.at("GameMode"), 1);
    EXPECT_EQ(engine::SceneManager::active_scene().name(), MultiPlayerConnectingScene::scene_name);

    player::PlayerData::Lives = 0;
    logged_.clear();
    MPLauncher::Instance()->PlayAgain();
    // The panel is what the screen does instead of matchmaking.
    ASSERT_TRUE(run_until([&] {
        auto* lives = engine::SceneManager::find_path("lives_panel");
        return lives && lives->active_in_hierarchy();
    }));
    EXPECT_TRUE(saw("Start Main Game from Rematch"));
    EXPECT_FALSE(client_->in_room());
    EXPECT_FALSE(saw("Start Multiplayer MODE_6"));
}

} // namespace
} // namespace online
