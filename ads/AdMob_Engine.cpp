/*
 * Keeps a prepared interstitial for each placement, shows it under the rules of the table, and
 * holds the banner. The remote event leads through DownloadRemoteDefinitions and InitInterstitials
 * to a load per placement; ShowInterstital later looks up the table and RequestedAds by the same
 * name, so a placement must be prepared before it can show. Timed placements share
 * timerInterstitalReady, which a show clears and TimerInterstitial sets again. Showing raises the
 * pause guard, and the advertisement's closed handler lowers it.
 */
#include "ads/AdMob_Engine.h"

#include "ads/reward_ads.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"

#include <stdexcept>

// The network's public test unit, a build setting like the placements' own units.
#ifndef QUORVEL_TEST_INTERSTITIAL_UNIT
#define QUORVEL_TEST_INTERSTITIAL_UNIT "quorvel/test/interstitial"
#endif

// The banner's ad unit and the network's public test unit for banners.
#ifndef QUORVEL_BANNER_UNIT
#define QUORVEL_BANNER_UNIT "quorvel/banner/menu"
#endif
#ifndef QUORVEL_TEST_BANNER_UNIT
#define QUORVEL_TEST_BANNER_UNIT "quorvel/test/banner"
#endif

namespace ads {

using engine::Log;

void AdMob_Engine::singleton_awake() {
    // A reward_ads already on the object is used before a new one is added.
    reward = game_object().get_component<reward_ads>();
    if (!reward) {
        reward = &game_object().add_component<reward_ads>();
    }
}

// RequestedAds is static and would outlive this object, so it has to be emptied by hand.
void AdMob_Engine::singleton_destroy() {
    // The prepared interstitials belong to this run's controller; a new one prepares its own.
    RequestedAds.clear();
    bannerView.reset();
}

void AdMob_Engine::download_baner_and_show() {
    // Does nothing while a banner exists, so it can be called repeatedly; RequestBanner itself
    // always starts a new one.
    if (!bannerView && AdDefinitions.isBannerActive) {
        RequestBanner();
    }
}

void AdMob_Engine::RequestBanner() {
    Log::info("REQUEST BANNER");
    // The old banner goes before the network is checked, so without a network none is left.
    bannerView.reset();
    services::AdNetwork* network = services::Services::ad_network();
    if (!network) {
        Log::warning("No advertising network: no banner is requested");
        return;
    }
    bannerView = network->create_banner(testowa ? QUORVEL_TEST_BANNER_UNIT : QUORVEL_BANNER_UNIT);
    // The handlers are attached before load, so an event raised during the load is not missed.
    auto& h = bannerView->handlers;
    h.loaded = [] { Log::info("HandleAdLoaded event received"); };
    h.failed_to_load = [](const std::string& message) {
        Log::info("HandleFailedToReceiveAd event received with message: " + message);
        Log::info("BANNER FAILED TO LOAD");
    };
    h.opened = [] {
        Log::info("HandleAdOpened event received");
        Log::info("BANNER AD OPENED");
    };
    h.closed = [] { Log::info("HandleAdClosed event received"); };
    h.left_application = [] { Log::info("HandleAdLeftApplication event received"); };
    bannerView->load(CreateAdRequest());
}

void AdMob_Engine::remove_baner() {
    bannerView.reset();
}

void AdMob_Engine::on_enable() {
    // Only the live singleton subscribes, and a token of 0 means not subscribed, so enabling twice
    // adds one handler.
    if (!is_instance() || !remote_enabled || remote_token_ != 0) {
        return;
    }
    remote_token_ = remote_enabled->add([this] { DownloadRemoteDefinitions(); });
}

void AdMob_Engine::on_disable() {
    if (remote_enabled && remote_token_ != 0) {
        remote_enabled->remove(remote_token_);
    }
    // Cleared even when the event is gone, so the next on_enable can subscribe again.
    remote_token_ = 0;
}

bool AdMob_Engine::GetCheckInternetConnection() {
    return services::Services::online();
}

services::AdRequest AdMob_Engine::CreateAdRequest() {
    // The values are fixed. RequestBanner passes them on, while RequestInterstitialAd loads with a
    // default request.
    services::AdRequest request;
    request.gender = "male";
    request.birthday = "1985-01-01";
    request.child_directed = false;
    request.extras = {{"color_bg", "9B30FF"}};
    return request;
}

void AdMob_Engine::DownloadRemoteDefinitions() {
    Log::info("Current Ad Definitions: " + AdDefinitions.to_json());
    if (!GetCheckInternetConnection()) {
        // Offline, the table and the prepared interstitials stay as they were, and nothing new is
        // loaded.
        return;
    }
    auto* remote = services::Services::remote_config();
    // A missing remote service is treated like an empty table.
    const std::string text = remote ? remote->get_string("currentInterstitialAdDefinitions") : "";
    Log::info("Remote Ad Definitions: " + text);
    if (text.empty()) {
        // No remote table: the built-in one serves, rather than no advertising at all.
        AdDefinitions = ads::AdDefinitions::built_in();
    } else if (auto parsed = ads::AdDefinitions::from_remote(text)) {
        AdDefinitions = std::move(*parsed);
    } else {
        Log::error("Remote Ad Definitions rejected (" + parsed.error() +
                   "): keeping the built-in table");
        // This also drops a remote table applied earlier, so a rejected text leads to the same
        // table whatever came before.
        AdDefinitions = ads::AdDefinitions::built_in();
    }
    // The empty name selects every placement, whichever table was chosen above.
    InitInterstitials("");
}

// Inactive placements are prepared too; isActve is only looked at when showing. A name not in the
// table prepares nothing. Running it again replaces the prepared advertisements.
void AdMob_Engine::InitInterstitials(const std::string& specialRequest) {
    services::AdNetwork* network = services::Services::ad_network();
    if (!network) {
        Log::warning("No advertising network: no interstitial is prepared");
        return;
    }
    network->initialize();
    for (const auto& [name, data] : AdDefinitions.InterstitialDefinitions) {
        if (!specialRequest.empty() && name != specialRequest) {
            continue;
        }
        auto ad = network->create_interstitial(testowa ? QUORVEL_TEST_INTERSTITIAL_UNIT : data.id);
        // The player is back from the advertisement: the guard that kept its return from
        // opening the pause panel has done its work, and must not swallow a real pause later.
        ad->handlers.closed = [] { set_pause_guard(false); };
        // Stored before the request, because RequestInterstitialAd finds the advertisement by name
        // in this map.
        RequestedAds[name] = std::move(ad);
        Log::info("Interstital Ad " + name + " init successfull");
        RequestInterstitialAd(name);
    }
}

// Failures end here as a warning, so one placement that cannot load does not stop the loop that
// prepares the others.
void AdMob_Engine::RequestInterstitialAd(const std::string& name) {
    try {
        const auto it = RequestedAds.find(name);
        if (it == RequestedAds.end() || !it->second) {
            throw std::out_of_range("no interstitial prepared for " + name);
        }
        it->second->load(services::AdRequest{});
        Log::info("Request Interstitial with id " + name + " success");
    } catch (const std::exception& e) {
        Log::warning(std::string("Request Interstitial failed: ") + e.what());
    }
}

void AdMob_Engine::ShowInterstital(const std::string& name) {
    try {
        const AdData* data = AdDefinitions.find(name);
        if (!data) {
            throw std::out_of_range("no placement named " + name);
        }
        const auto it = RequestedAds.find(name);
        if (it == RequestedAds.end() || !it->second) {
            throw std::out_of_range("no interstitial prepared for " + name);
        }
        // Copies: a show or a load may replace the table entry or the prepared ad.
        const AdData rules = *data;
        const std::shared_ptr<services::InterstitialAd> ad = it->second;
        if (!ad->is_loaded()) {
            RequestInterstitialAd(name);
            // Checked again because a load may finish within the call. Otherwise this request is
            // dropped, not queued.
            if (!ad->is_loaded()) {
                return; // the load completes later; a later request may show it
            }
        }
        // With the built-in table, showing "Multiplayer" starts the 120 s cooldown; "QuickGame"
        // asked for 30 s later shows nothing, while "Back" is untimed and neither waits for the
        // cooldown nor restarts it.
        if (rules.useGlobalRemoteTimer && rules.isActve) {
            if (timerInterstitalReady) {
                // Cleared before the show, so a timed request made while the advertisement is
                // opening is already held back.
                timerInterstitalReady = false;
                start_routine(TimerInterstitial());
                show_now(*ad, name, rules);
            }
        } else if (rules.isActve) {
            show_now(*ad, name, rules);
        }
        Log::info("Show Interstitial with id " + name);
    } catch (const std::exception& e) {
        Log::warning(std::string("Show Interstitial failed: ") + e.what());
    }
}

void AdMob_Engine::show_now(services::InterstitialAd& ad, const std::string& name,
                            const AdData& data) {
    // Only a real show guards the pause: the return from the advertisement is not a pause.
    set_pause_guard(true);
    ad.show();
    // The next one is requested straight away to be ready in time. A one-time placement is loaded
    // again only if ShowInterstital is asked for it and finds it not loaded.
    if (!data.isOneTime) {
        RequestInterstitialAd(name);
    }
}

engine::Routine AdMob_Engine::TimerInterstitial() {
    // Copied at the start, so a table that arrives during the cooldown changes only the next one.
    // The wait is in whole seconds, rounded up: 120 gives 120 waits, 2.5 gives three, and 0 gives
    // none.
    float remaining = AdDefinitions.GlobalTimerTime;
    Log::info("StartTimerInterstitial");
    while (remaining > 0.0F) {
        remaining -= 1.0F;
        co_await engine::wait_seconds(1.0);
    }
    Log::info("Timer interstital ready");
    timerInterstitalReady = true;
}

} // namespace ads
