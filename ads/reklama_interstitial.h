#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"

#include <memory>
#include <string>

namespace ads {

class AdMob_Engine;

// A single interstitial with its own request, retry and analytics cycle, for a placement object
// whose controls call download_interstitial_ad and show_interstitial_ad.
class reklama_interstitial : public engine::Component {
public:
    std::unique_ptr<services::InterstitialAd> interstitial;
    std::string description;
    AdMob_Engine* ads = nullptr;
    std::string interstitial_name; // the placement's name in analytics
    std::string placement_id;      // its ad unit
    bool ads_is_ready = false;
    bool ads_request = false;
    bool only_1_time = false;
    int REQ_interstitial_VALUE = 0;
    int FILL_interstitial_VALUE = 0;
    int SHOW_interstitial_VALUE = 0;
    // How long after a close the next interstitial is asked for (the remote
    // "interstitial_main_request_every_x_seconds" of the game's settings).
    double request_every_x_seconds = 30.0;
    // How long after a failed load it is asked for again, while online.
    static constexpr double retry_after_failure_seconds = 2.0;

    void start() override;

    void download_interstitial_ad();
    void download_next_interstitial();
    void show_interstitial_ad();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

    // The targeted request with this component's test devices and keyword.
    static services::AdRequest targeted_request();

private:
    engine::Routine request_after(double seconds);
    void report(services::AdAction action) const;
    std::string object_name() const;
};

} // namespace ads
