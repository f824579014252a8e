// The out-of-lives panel's life for a rewarded video, driven frame by frame as the game runs
// it: the reward reaches the panel through the advertising controller's rewarded video.
#include "online/LivesPanelManager.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "online/DataManager.h"
#include "online/LivesPanelManagerBuilder.h"
#include "online/MPLivesKeeper.h"
#include "online/MultiPlayerConnectingScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Database.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "tests/support/GameSettingsGuard.h"
#include "tests/support/TestDataFolder.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace online {
namespace {

using player::PlayerData;

// The game's server as the panel meets it: the account's record, and a life for a video only
// against a reward it knows, once, never a sixth.
class LivesServer final : public services::Database {
public:
    int lives = 0;
    std::vector<std::string> rewards{"recorded-reward"};

    void get(const std::string& path, ReadCallback done) override {
        done(services::DataSnapshot{
            path,
            nlohmann::ordered_json{
                {"RankPoints", 1000}, {"Lives", lives}, {"Wins", 0}, {"Loses", 5}, {"Draws", 0}},
            std::int64_t{1'800'000'000'000}});
    }
    void set_raw_json(const std::string&, const std::string&, DoneCallback done) override {
        if (done) {
            done(engine::Error{"refused"});
        }
    }
    void remove(const std::string&, DoneCallback done) override {
        if (done) {
            done(engine::Error{"refused"});
        }
    }
    void redeem_video_life(const std::string& receipt, LivesCallback done) override {
        auto it = std::find(rewards.begin(), rewards.end(), receipt);
        if (it == rewards.end() || lives >= 5) {
            done(engine::Error{"no life for this reward"});
            return;
        }
        rewards.erase(it);
        done(++lives);
    }
};

class LivesPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.data_dir = quorvel_test::fresh_data_folder("lives-panel");
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
        engine::SceneManager::register_scene("Panel", [this] {
            engine::GameObject* canvas = engine::GameObject::create("Canvas");
            panel_ = &build_lives_panel(canvas);
        });
        engine::SceneManager::register_scene("MenuScene", [] {});
        register_connecting_scene();
        PlayerData::reset();
        PlayerData::Lives = 0;
        MultiPlayerConnectingScene::isRematch = false;
        video_ = ads::AdMob_Engine::Instance()->reward;
        services::Services::set_database(server_);
        DataManager::Instance()->localUserDataId = "uid-1";
        engine::SceneManager::load_scene("Panel");
        frame();
        LivesPanelManager::EnableUi(&panel_->game_object());
        frame();
    }
    void TearDown() override {
        services::Services::set_database(nullptr);
        PlayerData::reset();
    }

    void frame() { engine_->step_frame(1.0 / 60.0); }
    bool logged(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }
    std::string video_label() const {
        return panel_->OneLifeButton->game_object()
            .get_component_in_children<engine::Text>(true)
            ->text;
    }

    quorvel_test::GameSettingsGuard settings_;
    std::shared_ptr<LivesServer> server_ = std::make_shared<LivesServer>();
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> log_;
    LivesPanelManager* panel_ = nullptr;
    ads::reward_ads* video_ = nullptr;
};

TEST_F(LivesPanelTest, AVideoWatchedAtZeroLivesGivesOneLifeAndMatchmakesAtOnce) {
    ASSERT_TRUE(MPLivesKeeper::lives().counting());
    video_->reward_ad_is_ready = true;
    frame();
    EXPECT_TRUE(panel_->OneLifeButton->interactable);
    EXPECT_EQ(video_label(), "+1 LIFE: WATCH A VIDEO");

    panel_->AdButton();
    video_->reward_ad_is_watched = true; // the network granted the reward
    video_->reward_receipt = "recorded-reward";
    frame();
    EXPECT_EQ(PlayerData::Lives, 1) << "the server's figure";
    EXPECT_FALSE(video_->reward_ad_is_watched);
    EXPECT_FALSE(MPLivesKeeper::lives().counting());
    EXPECT_EQ(engine::Prefs::get_float("LivesCounter", -1.0F), 0.0F);
    EXPECT_TRUE(logged("Live added for ad"));
    EXPECT_TRUE(logged("Restore Player Live from ad"));
    frame();
    EXPECT_EQ(engine::SceneManager::active_scene().name(), MultiPlayerConnectingScene::scene_name);
    EXPECT_TRUE(logged("Start Rematch"));

    // One life, once: the same reward is not counted again.
    frame();
    EXPECT_EQ(PlayerData::Lives, 1);
}

// A reward the server does not honour (forged, spent, or not recorded by its ad network) gives
// nothing: the countdown goes on and the player stays where the server says.
TEST_F(LivesPanelTest, AVideoTheServerDoesNotHonourGivesNoLife) {
    for (const char* receipt : {"forged-reward", ""}) {
        video_->reward_ad_is_ready = true;
        panel_->AdButton();
        video_->reward_ad_is_watched = true;
        video_->reward_receipt = receipt;
        frame();
        frame();
        EXPECT_EQ(PlayerData::Lives, 0) << receipt;
        EXPECT_TRUE(MPLivesKeeper::lives().counting()) << receipt;
        EXPECT_FALSE(logged("Live added for ad")) << receipt;
    }
    EXPECT_EQ(server_->rewards.size(), 1U);
}

// A reward that another screen asked for (the match's undo refill) is not the panel's to take,
// and with no video ready the lives stay as they are and the button says why.
TEST_F(LivesPanelTest, OnlyAVideoThePanelAskedForGivesALife) {
    video_->reward_ad_is_watched = true;
    frame();
    EXPECT_EQ(PlayerData::Lives, 0);
    EXPECT_TRUE(video_->reward_ad_is_watched);
    video_->reward_ad_is_watched = false;

    EXPECT_EQ(video_label(), "NO VIDEO TO WATCH YET");
    panel_->AdButton();
    EXPECT_TRUE(logged("Reward based video ad is not ready yet"));
    frame();
    EXPECT_EQ(PlayerData::Lives, 0);
    EXPECT_TRUE(MPLivesKeeper::lives().counting());
}

// The run's countdown, kept when the panel closes and resumed at its next start, loses only
// the time since it was kept: a pause long before the countdown began takes nothing off.
TEST(LivesKeeperTest, ACountdownKeptInTheRunIsNotCutByAnEarlierPause) {
    engine::EngineOptions o;
    o.data_dir = quorvel_test::fresh_data_folder("lives-keeper");
    engine::Engine engine(o);
    using Clock = MPLivesManager::Clock;
    engine::Prefs::set_string("ExitGameTime",
                              MPLivesManager::FormatExitTime(Clock::now() - std::chrono::hours(1)));
    MPLivesManager& lives = MPLivesKeeper::lives();
    ASSERT_TRUE(lives.Init(0, Clock::now()));
    lives.StartCounter();
    lives.Tick();
    lives.Tick();
    lives.OnCloseLivesPanel();

    lives.OnPanelStart();
    ASSERT_TRUE(lives.Init(0, Clock::now()));
    EXPECT_GT(lives.currentTimer(), 590.0F);
    EXPECT_LE(lives.currentTimer(), 600.0F);
}

} // namespace
} // namespace online
