#include "online/LivesPanelManager.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/GameConstants.h"
#include "online/DataManager.h"
#include "online/MPLauncher.h"
#include "online/MPLivesKeeper.h"
#include "online/MultiPlayerConnectingScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/protocol/LivesRefill.h"
#include "platform/services/Analytics.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"

namespace online {

using engine::Log;
using player::PlayerData;

namespace {

// Hiding a panel plays its way out and deactivates it when that has run.
constexpr double ui_out_seconds = 0.5;

MPLivesManager::Clock::time_point now() {
    return MPLivesManager::Clock::now();
}

// Null when the ad engine does not exist as well as when it has no video component, so callers
// test one pointer. It is fetched anew for each use and not kept.
ads::reward_ads* rewarded_video() {
    return ads::AdMob_Engine::exists() ? ads::AdMob_Engine::Instance()->reward : nullptr;
}

} // namespace

void LivesPanelManager::start() {
    MPLivesKeeper::lives().OnPanelStart();
    DataManager::OnRecordTaken.remove(record_token_);
    record_token_ = DataManager::OnRecordTaken.add([this] { follow_server_record(); });
    if (OneLifeButton) {
        OneLifeButton->remove_all_listeners();
        OneLifeButton->add_listener([this] { AdButton(); });
    }
    // Asked once here: the video component asks for the next one itself after each video.
    if (ads::reward_ads* video = rewarded_video()) {
        video->download_reward_ad();
    }
    Init();
    RefreshPlayerLifes("");
    check_zero_lives_event();
}

void LivesPanelManager::on_destroy() {
    DataManager::OnRecordTaken.remove(record_token_);
    record_token_ = 0;
}

void LivesPanelManager::follow_server_record() {
    MPLivesManager& lives = MPLivesKeeper::lives();
    if (lives.counting() && PlayerData::Lives > 0) {
        // Refilled, or a video's life, on the server.
        stop_all_routines();
        lives.EndCountdown();
        Lives = PlayerData::Lives;
        show_countdown(false);
    } else if (!lives.counting() && PlayerData::Lives <= 0 && Lives > 0) {
        // The server has no lives for this player yet, whatever this device counted.
        Init();
    }
    RefreshPlayerLifes("");
}

void LivesPanelManager::update() {
    MPLivesManager& lives = MPLivesKeeper::lives();
    if (!lives.counting()) {
        RefreshPlayerLifes("");
    }
    if (OneLifeButton) {
        // No video is offered to a player who has all their lives.
        OneLifeButton->game_object().set_active(PlayerData::Lives <
                                                protocol::LivesRefill::FullLives);
        // Always pressable (a press with none ready asks for one); the label says whether a
        // video is there, so a press that shows nothing is never a surprise.
        ads::reward_ads* video = rewarded_video();
        const bool ready = video && video->reward_ad_is_ready;
        if (auto* label =
                OneLifeButton->game_object().get_component_in_children<engine::Text>(true)) {
            label->text =
                services::translate(ready ? "+1 LIFE: WATCH A VIDEO" : "NO VIDEO TO WATCH YET");
        }
    }
    if (ads::reward_ads* video = rewarded_video();
        video_asked_ && video && video->reward_ad_is_watched) {
        video->reward_ad_is_watched = false;
        take_video_life();
    }
}

void LivesPanelManager::Init() {
    MPLivesManager& lives = MPLivesKeeper::lives();
    if (lives.counting()) {
        return;
    }
    std::optional<double> server_left;
    if (PlayerData::Lives <= 0 && DataManager::exists()) {
        server_left = DataManager::Instance()->SecondsToRefill();
    }
    if (server_left) {
        lives.FollowServer(PlayerData::Lives, static_cast<float>(*server_left));
    }
    const bool counting = lives.Init(PlayerData::Lives, now());
    Lives = lives.Lives();
    if (Lives > 0) {
        show_countdown(false);
        return;
    }
    show_countdown(true);
    // Hidden (a match just lost), the countdown is stored from now on and the panel's next
    // start resumes it less the time that passed; shown, it counts here.
    if (!counting) {
        return;
    }
    if (game_object().active_in_hierarchy()) {
        start_routine(CountDown());
    } else {
        lives.KeepStoredOnly();
    }
}

void LivesPanelManager::show_countdown(bool shown) {
    if (couterLabel) {
        couterLabel->game_object().set_active(shown);
    }
    if (btnIWanWait) {
        btnIWanWait->game_object().set_active(shown);
    }
}

// One step a second of game time: while the app is paused it does not advance; the next start
// of the panel takes off the time that passed since the pause.
engine::Routine LivesPanelManager::CountDown() {
    MPLivesManager& lives = MPLivesKeeper::lives();
    if (couterLabel) {
        couterLabel->text = TimerCounter(lives.currentTimer());
    }
    lives.StartCounter();
    while (lives.counting()) {
        RefreshPlayerLifes(TimerCounter(lives.currentTimer()));
        co_await engine::wait_seconds(1.0);
        if (!lives.counting()) {
            break; // a video life ended it
        }
        // The ticked time is written before refilled() runs, because refilled() puts "00:00" on
        // the same label and then hides it.
        const bool refill = lives.Tick();
        if (couterLabel) {
            couterLabel->text = TimerCounter(lives.currentTimer());
        }
        if (refill) {
            refilled();
        }
    }
}

void LivesPanelManager::refilled() {
    // The player record changes first, because RefreshPlayerLifes() reads the count from it to
    // choose the title, the close label and the number of lives.
    PlayerData::Lives = MPLivesManager::Refilled(PlayerData::Lives);
    Lives = PlayerData::Lives;
    if (couterLabel) {
        couterLabel->text = "00:00";
    }
    RefreshPlayerLifes("");
    show_countdown(false);
    if (DataManager::exists()) {
        DataManager::Instance()->StoreRecord();
    }
}

void LivesPanelManager::RefreshPlayerLifes(const std::string& counter) {
    const bool has_lives = PlayerData::Lives > 0;
    if (TitleLabel) {
        TitleLabel->text = services::translate(has_lives ? "READY TO PLAY" : "OUT OF LIVES");
    }
    if (CloseLabel) {
        CloseLabel->text = services::translate(has_lives ? "PLAY" : "BACK");
    }
    if (!ButtonLabel) {
        return;
    }
    const MPLivesManager& lives = MPLivesKeeper::lives();
    if (lives.counting()) {
        ButtonLabel->text = services::translate("New lives in:") + " " +
                            (counter.empty() ? TimerCounter(lives.currentTimer()) : counter);
    } else {
        ButtonLabel->text = std::to_string(PlayerData::Lives) + " LIVES";
    }
}

void LivesPanelManager::RemoveLife() {
    // The countdown works on a local copy, so a call that takes nothing leaves the player record
    // alone and skips Init(). When the last life goes, the copy drops from 1 to 0, the record
    // follows, and only then does Init() read the 0 and show the countdown.
    int lives = PlayerData::Lives;
    MPLivesKeeper::lives().RemoveLife(lives, now());
    if (lives != PlayerData::Lives) {
        PlayerData::Lives = lives;
        Init();
    }
}

std::string LivesPanelManager::TimerCounter(float seconds) {
    return MPLivesManager::TimerCounter(seconds);
}

void LivesPanelManager::check_zero_lives_event() {
    using match::GameConstants;
    // The flag makes the event count once for each time the lives run out: the panel may start
    // again at 0 without logging, until a start with lives above 0 lowers the flag.
    if (PlayerData::Lives == 0 && !GameConstants::Player0LiveEvent) {
        services::Services::analytics().log_event("Player0Lives");
        GameConstants::Player0LiveEvent = true;
    } else if (PlayerData::Lives > 0) {
        GameConstants::Player0LiveEvent = false;
    }
}

void LivesPanelManager::AdButton() {
    ads::reward_ads* video = rewarded_video();
    if (!video) {
        Log::info("No rewarded video is ready for a life");
        return;
    }
    // With none loaded the show says so and grants nothing; the press then asks for one.
    const bool ready = video->reward_ad_is_ready;
    // Readiness is read before the show and kept, since showing may change it. With no video ready
    // the request stays unmarked, so update() has no reward to wait for.
    video_asked_ = ready;
    video->show_reward_ad();
    if (!ready) {
        video->download_reward_ad();
    }
}

void LivesPanelManager::take_video_life() {
    video_asked_ = false;
    ads::reward_ads* video = rewarded_video();
    if (!DataManager::exists() || !video || redeeming_) {
        return;
    }
    // The server gives the life, against the reward its ad network recorded; the panel waits
    // for its word.
    redeeming_ = true;
    engine::ObjectHandle panel(&game_object());
    DataManager::Instance()->RedeemVideoLife(video->reward_receipt, [this, panel](bool given) {
        if (!panel.get()) {
            return;
        }
        redeeming_ = false;
        if (given) {
            video_life_given();
        }
    });
}

void LivesPanelManager::video_life_given() {
    Log::info("Live added for ad");
    stop_all_routines();
    MPLivesKeeper::lives().LifeFromVideo();
    Lives = PlayerData::Lives;
    MultiPlayerConnectingScene::isRematch = true;
    MPLauncher::Instance()->PlayAgain();
    Log::info("Restore Player Live from ad");
    services::Services::analytics().log_event(services::predefined_event::earn_virtual_currency,
                                              "virtual_currency_name", std::string("Lives"));
}

void LivesPanelManager::CloseLivesPanel() {
    // With no lives the panel is not hidden; the player leaves the screen through BackAction, or
    // to the menu when none is set. With lives left the panel plays its way out while UIParent
    // comes in, and OnClosedWithLives runs at once, without waiting for the 0.5 seconds of the
    // animation.
    if (PlayerData::Lives <= 0) {
        OnCloseLivesPanel();
        if (BackAction) {
            BackAction();
        } else {
            engine::SceneManager::load_scene("MenuScene");
        }
        return;
    }
    DisableUi(&game_object());
    EnableUi(UIParent);
    if (OnClosedWithLives) {
        OnClosedWithLives();
    }
}

void LivesPanelManager::OnCloseLivesPanel() {
    MPLivesKeeper::lives().OnCloseLivesPanel();
}

void LivesPanelManager::IWantWaitButton() {
    OnCloseLivesPanel();
    engine::SceneManager::load_scene("MenuScene");
}

void LivesPanelManager::EnableUi(engine::GameObject* panel) {
    if (!panel) {
        return;
    }
    // Drops a hide still pending from DisableUi(). Without this, a panel shown again within half a
    // second would be switched off by the earlier request.
    engine::Engine::current().cancel_for(panel);
    panel->set_active(true);
    if (auto* clips = panel->get_component<engine::Animation>()) {
        clips->play("ui_in");
    }
}

void LivesPanelManager::DisableUi(engine::GameObject* panel) {
    if (!panel || !panel->active_self()) {
        return;
    }
    if (auto* clips = panel->get_component<engine::Animation>()) {
        clips->play("ui_out");
    }
    // The panel stays active while it plays its way out, so a second call gets past the guard
    // above. Cancelling first keeps one pending hide: called at 0 and again at 0.3 seconds, the
    // panel goes off at 0.8.
    engine::Engine::current().cancel_for(panel);
    engine::Engine::current().schedule(panel, ui_out_seconds,
                                       [panel] { panel->set_active(false); });
}

} // namespace online
