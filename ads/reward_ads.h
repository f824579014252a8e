#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/services/AdNetwork.h"

#include <string>

namespace ads {

class AdMob_Engine;

// The rewarded video. `loaded` is raised when a video is ready and `rewarded` when one was played
// to its end; a consumer that applies the reward clears reward_ad_is_watched, which stays set
// for those that look at it later. `id` says what the next video is for (0 undo refill,
// otherwise a skin trial). A video goes idle -> pending (requested) -> ready (loaded) -> shown
// (opened) -> rewarded (only when played to its end) -> closed, and the close asks for the next
// one.
class reward_ads : public engine::Component {
public:
    services::RewardedVideoAd* rewardBasedVideo = nullptr;
    int Fire_Base_int = 0;
    std::string description;
    std::string placement_id;
    bool reward_ad_is_ready = false;
    bool reward_ad_req = false;
    bool reward_ad_is_watched = false;
    // The network's receipt of the last reward, which the game's server honours (a life).
    std::string reward_receipt;
    int id = 0;
    int REQ_rewards_VALUE = 0;
    int FILL_rewards_VALUE = 0;
    int SHOW_rewards_VALUE = 0;
    AdMob_Engine* Ads = nullptr;
    engine::Event loaded;
    engine::Event rewarded;

    reward_ads();

    static std::string reward_name(int id) { return id == 0 ? "Refill_Undos" : "Try_Theme"; }

    void on_enable() override;
    void on_disable() override;

    // Asks the ad network for a video unless one is ready or on its way, or the device is
    // offline.
    void download_reward_ad();
    void RequestRewardBasedVideo();
    void show_reward_ad();
    void ShowRewardBasedVideo();
    static bool CheckInternetConnection();

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const services::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

private:
    // Takes the network's video player and subscribes the handlers; false without a network.
    bool bind_video();
};

} // namespace ads
