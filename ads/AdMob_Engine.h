#pragma once

#include "ads/AdDefinitions.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/engine/Routine.h"
#include "platform/services/AdNetwork.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
class Event;
}

namespace ads {

class reward_ads;

// The advertising controller: one interstitial per placement with its show rules, the banner and
// the rewarded video. One instance lives for the whole run.
class AdMob_Engine : public engine::MonoSingleton<AdMob_Engine> {
public:
    static const char* singleton_name() { return "AdMob_Engine"; }

    // The notification that the remote values have been fetched, and the pause guard that keeps
    // the return from an advertisement from opening the pause panel. The application points
    // these at the cloud initialiser's event and the match's guard.
    static inline engine::Event* remote_enabled = nullptr;
    static inline bool* pause_guard = nullptr;
    // Sets the pause guard, when the application gave one.
    static void set_pause_guard(bool blocked) {
        if (pause_guard) {
            *pause_guard = blocked;
        }
    }

    reward_ads* reward = nullptr;
    // The banner at the bottom of the screen, absent until requested; at most one.
    std::unique_ptr<services::BannerAd> bannerView;
    ads::AdDefinitions AdDefinitions = ads::AdDefinitions::built_in();
    // The prepared interstitial of each placement, by placement name.
    static inline std::map<std::string, std::shared_ptr<services::InterstitialAd>> RequestedAds;
    // The global cooldown of the timed placements has run out.
    bool timerInterstitalReady = true;
    // Use the network's test units instead of the placements' own.
    bool testowa = false;

    // A request to show the interstitial of a placement ("PlayAgain", "FromBackground", ...).
    void ShowInterstital(const std::string& name);
    // Applies the remote placement table and prepares every placement.
    void DownloadRemoteDefinitions();
    // Prepares every placement of the table, or only `specialRequest` when it names one.
    void InitInterstitials(const std::string& specialRequest);
    void RequestInterstitialAd(const std::string& name);
    // Counts the global cooldown down, a second at a time.
    engine::Routine TimerInterstitial();

    // The banner: requested at the menu's start (when the table allows banners), removed when
    // the screen it belongs to goes.
    void download_baner_and_show();
    void RequestBanner();
    void remove_baner();

    static bool GetCheckInternetConnection();
    // The audience-targeted request of the banner and the per-placement interstitials.
    static services::AdRequest CreateAdRequest();

    void on_enable() override;
    void on_disable() override;

protected:
    void singleton_awake() override;
    void singleton_destroy() override;

private:
    void show_now(services::InterstitialAd& ad, const std::string& name, const AdData& data);

    int remote_token_ = 0;
};

} // namespace ads
