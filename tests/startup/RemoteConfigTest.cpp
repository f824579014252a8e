#include "platform/services/RemoteConfig.h"

#include "apps/quorvel/CloudWiring.h"
#include "match/GameConstants.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Services.h"
#include "startup/InitialiazeFirebase.h"
#include "tests/support/GameSettingsGuard.h"
#include "tests/support/TestDataFolder.h"
#include "ui/RemoteValues.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace startup {
namespace {

using match::GameConstants;
using ui::RemoteValues;

// The remote values through the real remote-configuration client and the game's own server
// (run in the test), from the suite start during start-up to the menu applying them.
class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() {
        dir_ = quorvel_test::fresh_data_folder("remote-test");
        std::filesystem::create_directories(dir_ / "server");
        engine::EngineOptions o;
        o.data_dir = dir_;
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        remote_enabled_token_ = InitialiazeFirebase::remoteEnable.add([this] { ++remote_enabled; });
    }
    ~RemoteConfigTest() override {
        InitialiazeFirebase::remoteEnable.remove(remote_enabled_token_);
        app::disconnect_cloud_suite();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    // What the server hands out to every client.
    void serve(const std::string& values_json) {
        ASSERT_TRUE(
            engine::write_file_atomically(dir_ / "server" / "remote-config.json", values_json));
    }
    // The game's own client wiring, against its built-in server or (offline) against an
    // address where nothing answers.
    void connect(bool online) {
        app::connect_cloud_suite(dir_, online ? std::nullopt
                                              : std::optional<std::string>("http://127.0.0.1:1"));
        ASSERT_TRUE(app::cloud_suite_connected());
    }
    static services::RemoteConfig& config() { return *services::Services::remote_config(); }
    // The suite start of start-up, then frames until a fetch it started has ended.
    void start_suite() {
        engine::GameObject::create("InitialiazeFirebase")->add_component<InitialiazeFirebase>();
        const int before = remote_enabled;
        for (int i = 0; i < 500 && remote_enabled == before; ++i) {
            engine_->step_frame(1.0 / 60.0);
            if (!services::Services::online()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    engine::Result<void> apply() {
        return RemoteValues::apply([](const std::string& key) { return config().get_string(key); },
                                   {});
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    bool logged_starting(const std::string& start) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    // Every game setting the remote values change goes back after each test.
    quorvel_test::GameSettingsGuard settings_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> log;
    int remote_enabled = 0;
    int remote_enabled_token_ = 0;
};

TEST_F(RemoteConfigTest, FirstStartOfflineAppliesTheRegisteredDefaults) {
    connect(false);
    start_suite();
    EXPECT_TRUE(logged("RemoteConfig configured and ready!"));
    EXPECT_FALSE(logged("Fetching data..."));
    EXPECT_EQ(remote_enabled, 0);
    GameConstants::multiplayerStartLives = 5;
    GameConstants::isMultiplayerEnable = true;
    ASSERT_TRUE(apply().ok());
    EXPECT_TRUE(logged("FIREBASE-REMOTE_CONFIG-AI-MISTAKE=50"));
    EXPECT_TRUE(logged("FIREBASE-REMOTE_CONFIG-AI-ADAPTED=False"));
    EXPECT_TRUE(logged("FIREBASE-REMOTE_CONFIG - ERROR - very_easy_levels=5"));
    EXPECT_TRUE(logged("Multiplayer Status: False"));
    EXPECT_FALSE(GameConstants::isMultiplayerEnable);
    EXPECT_EQ(GameConstants::multiplayerStartLives, 5);
}

TEST_F(RemoteConfigTest, FetchedValuesAreActivatedAndApplied) {
    serve(R"({"ai_mistake_percent":30,"ai_random_moves":"YES","very_easy_levels":"8",
              "multiplayer_enable":"true","multiplayerStartLives":"3"})");
    connect(true);
    start_suite();
    EXPECT_TRUE(logged("Fetching data..."));
    EXPECT_TRUE(logged("Fetch completed successfully!"));
    EXPECT_TRUE(logged_starting("Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(remote_enabled, 1);
    ASSERT_TRUE(apply().ok());
    EXPECT_EQ(GameConstants::ai_mistake_percent, 30);
    EXPECT_EQ(GameConstants::ai_oryginal_mistake_percent, 30);
    EXPECT_TRUE(GameConstants::ai_random_moves);
    EXPECT_TRUE(logged("FIREBASE-REMOTE_CONFIG-ai_random_moves=True"));
    EXPECT_EQ(GameConstants::very_easy_levels, 8);
    EXPECT_TRUE(GameConstants::isMultiplayerEnable);
    EXPECT_EQ(GameConstants::multiplayerStartLives, 3);
}

// A value that is neither yes nor no ends the applying there: the keys after it keep their
// settings, and the error names the key.
TEST_F(RemoteConfigTest, UnreadableValueStopsTheApplyingAtItsKey) {
    serve(R"({"very_easy_levels":"7","ai_random_moves":"maybe",
              "interstitial_main_request_every_x_seconds":"45"})");
    connect(true);
    start_suite();
    GameConstants::interstitial_main_request_every_x_seconds = 30;
    auto applied = apply();
    ASSERT_FALSE(applied.ok());
    EXPECT_NE(applied.error().find("ai_random_moves"), std::string::npos);
    EXPECT_EQ(GameConstants::very_easy_levels, 7);
    EXPECT_EQ(GameConstants::interstitial_main_request_every_x_seconds, 30);
}

// Activated values stay on the device: the next start without network still has them.
TEST_F(RemoteConfigTest, ValuesOfTheLastFetchSurviveAnOfflineStart) {
    serve(R"({"Interstitial_play_again":"never"})");
    connect(true);
    start_suite();
    app::disconnect_cloud_suite();
    engine_.reset();
    engine::EngineOptions o;
    o.data_dir = dir_;
    engine_ = std::make_unique<engine::Engine>(o);
    connect(false);
    start_suite();
    ASSERT_TRUE(apply().ok());
    EXPECT_EQ(GameConstants::Interstitial_play_again, "never");
}

TEST_F(RemoteConfigTest, ThrottledFetchIsLoggedAndStillAnnounced) {
    connect(true);
    start_suite();
    // The server lets a client fetch a few times an hour; then it refuses until a set time.
    for (int i = 0; i < 8 && !logged_starting("Fetch throttled until "); ++i) {
        const int before = remote_enabled;
        config().fetch(std::chrono::seconds(0), [](engine::Result<void> done) {
            InitialiazeFirebase::fetch_ended(config(), done);
        });
        for (int f = 0; f < 500 && remote_enabled == before; ++f) {
            engine_->step_frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(remote_enabled, before + 1);
    }
    EXPECT_TRUE(logged("Fetch encountered an error."));
    EXPECT_TRUE(logged_starting("Fetch throttled until "));
}

} // namespace
} // namespace startup
