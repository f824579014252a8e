/*
 * Drives the network's rewarded video from request to close and turns its callbacks into flags,
 * counters, analytics events and the two signals other code listens to. A request goes out when no
 * video is ready or pending; the callbacks then move reward_ad_req and reward_ad_is_ready along,
 * and closing a video starts the next request. The player belongs to the network and is shared, so
 * this component holds its handlers only while enabled. The pause guard goes up before a video
 * shows and comes down when it closes.
 */
#include "ads/reward_ads.h"

#include "ads/AdMob_Engine.h"
#include "ads/reklama_interstitial.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"

#include <cmath>

// The rewarded-video ad unit and the network's public test unit, build settings.
#ifndef QUORVEL_REWARDED_UNIT
#define QUORVEL_REWARDED_UNIT "quorvel/rewarded/video"
#endif
#ifndef QUORVEL_TEST_REWARDED_UNIT
#define QUORVEL_TEST_REWARDED_UNIT "quorvel/test/rewarded"
#endif

namespace ads {

using engine::Log;
using services::Services;

namespace {

void log_event(const std::string& name) {
    Services::analytics().log_event(name);
}

// Whole amounts print without decimals and others with six: 10.0 gives "10", 2.5 gives "2.500000".
// The 1e15 bound keeps the cast within the range of long long; infinity fails it and NaN fails the
// equality, so both take the last return.
std::string amount_text(double amount) {
    if (amount == std::floor(amount) && std::abs(amount) < 1e15) {
        return std::to_string(static_cast<long long>(amount));
    }
    return std::to_string(amount);
}

} // namespace

reward_ads::reward_ads() : placement_id(QUORVEL_REWARDED_UNIT) {}

bool reward_ads::CheckInternetConnection() {
    return Services::online();
}

// The player is looked up again at each use: the network is detached before the application
// closes its clients, and a pointer kept from before would outlive it.
bool reward_ads::bind_video() {
    services::AdNetwork* network = Services::ad_network();
    if (!network) {
        rewardBasedVideo = nullptr;
        return false;
    }
    // Same player as last time: its handlers are already set. on_disable clears the pointer along
    // with the handlers, so the next bind cannot stop here and subscribes again.
    if (rewardBasedVideo == &network->rewarded_video()) {
        return true;
    }
    rewardBasedVideo = &network->rewarded_video();
    auto& h = rewardBasedVideo->handlers;
    h.loaded = [this] { HandleRewardBasedVideoLoaded(); };
    h.failed_to_load = [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); };
    h.opened = [this] { HandleRewardBasedVideoOpened(); };
    h.started = [this] { HandleRewardBasedVideoStarted(); };
    h.rewarded = [this](const services::AdReward& r) { HandleRewardBasedVideoRewarded(r); };
    h.closed = [this] { HandleRewardBasedVideoClosed(); };
    h.left_application = [this] { HandleRewardBasedVideoLeftApplication(); };
    return true;
}

void reward_ads::on_enable() {
    Ads = AdMob_Engine::exists() ? AdMob_Engine::Instance() : nullptr;
    bind_video();
}

void reward_ads::on_disable() {
    // The player is the network's one instance: it must not call into a component that went.
    services::AdNetwork* network = Services::ad_network();
    // The held pointer is only compared, and written through only when it is the current network's
    // player; one left from a detached network is dropped untouched.
    if (network && rewardBasedVideo == &network->rewarded_video()) {
        rewardBasedVideo->handlers = {};
    }
    rewardBasedVideo = nullptr;
}

void reward_ads::download_reward_ad() {
    if (!reward_ad_is_ready && !reward_ad_req && CheckInternetConnection()) {
        RequestRewardBasedVideo();
    }
}

// Unlike download_reward_ad, this does not look at the ready and pending flags, so a direct call
// requests again even while a video is on its way.
void reward_ads::RequestRewardBasedVideo() {
    if (!CheckInternetConnection() || !bind_video()) {
        return;
    }
    log_event("Reward_video_request");
    Log::info("REWARD - REQ");
    // Set before load(), so that a result reported from inside that call clears the flag last.
    reward_ad_req = true;
    const bool test_unit = Ads && Ads->testowa;
    REQ_rewards_VALUE += 1;
    rewardBasedVideo->load(reklama_interstitial::targeted_request(),
                           test_unit ? QUORVEL_TEST_REWARDED_UNIT : placement_id);
}

void reward_ads::show_reward_ad() {
    ShowRewardBasedVideo();
    // Cleared even when nothing could be shown, which lets a later download_reward_ad ask again.
    reward_ad_is_ready = false;
}

void reward_ads::ShowRewardBasedVideo() {
    if (bind_video() && rewardBasedVideo->is_loaded()) {
        AdMob_Engine::set_pause_guard(true);
        rewardBasedVideo->show();
        return;
    }
    Log::info("Reward based video ad is not ready yet");
    AdMob_Engine::set_pause_guard(false);
}

void reward_ads::HandleRewardBasedVideoLoaded() {
    log_event("Reward_video_fill");
    Log::info("HandleRewardBasedVideoLoaded event received");
    reward_ad_is_ready = true;
    reward_ad_req = false;
    Log::info("REWARD ADS - VIDEO LOADED");
    FILL_rewards_VALUE += 1;
    Services::game_analytics().ad_event(services::AdAction::Loaded, services::AdType::RewardedVideo,
                                        "admob", placement_id);
    loaded.raise();
}

void reward_ads::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    reward_ad_is_ready = false;
    // Nothing is retried here; clearing the pending flag lets the next download_reward_ad call
    // through.
    reward_ad_req = false;
    Log::info("REWARD ADS - FAILED_TO_LOAD");
}

void reward_ads::HandleRewardBasedVideoOpened() {
    log_event("Reward_video_show");
    // The name follows id as it stands at this moment: 0 logs "Reward_Refill_Undos_show", any
    // other value "Reward_Try_Theme_show". Changing id while a video plays would file its later
    // events under the other name.
    log_event("Reward_" + reward_name(id) + "_show");
    Log::info("HandleRewardBasedVideoOpened event received");
    reward_ad_is_ready = false;
    SHOW_rewards_VALUE += 1;
    Log::info("REWARDS: \n REQ: " + std::to_string(REQ_rewards_VALUE) +
              " || FILL: " + std::to_string(FILL_rewards_VALUE) +
              " || SHOW: " + std::to_string(SHOW_rewards_VALUE));
}

void reward_ads::HandleRewardBasedVideoStarted() {
    Log::info("HandleRewardBasedVideoStarted event received");
}

void reward_ads::HandleRewardBasedVideoRewarded(const services::AdReward& reward) {
    log_event("Reward_video_watched");
    log_event("Reward_" + reward_name(id) + "_watched");
    // The flag and the receipt are stored before the signal is raised, so listeners can read both.
    reward_ad_is_watched = true;
    reward_receipt = rewardBasedVideo ? rewardBasedVideo->last_reward_receipt() : std::string{};
    Log::info("HandleRewardBasedVideoRewarded event received for " + amount_text(reward.amount) +
              " " + reward.type);
    rewarded.raise();
}

void reward_ads::HandleRewardBasedVideoClosed() {
    Log::info("HandleRewardBasedVideoClosed event received");
    // The ready flag fell when the video opened, so this request goes out if the device is online
    // and none is pending.
    download_reward_ad();
    AdMob_Engine::set_pause_guard(false);
}

void reward_ads::HandleRewardBasedVideoLeftApplication() {
    log_event("Reward_video_clicked");
    log_event("Reward_" + reward_name(id) + "_clicked");
    Log::info("HandleRewardBasedVideoLeftApplication event received");
}

} // namespace ads
