/*
 * Takes one interstitial ad through repeated rounds of request, load, show and close, counting and
 * reporting the steps. download_interstitial_ad creates a fresh ad object, hooks the Handle
 * methods to it and loads it; from there those callbacks drive the state. The flags ads_request
 * and ads_is_ready hold back a second request until a handler clears them. A failed load or a
 * close schedules request_after, which leads back to download_interstitial_ad. Showing raises the
 * pause guard kept by AdMob_Engine, and the close lowers it.
 */
#include "ads/reklama_interstitial.h"

#include "ads/AdMob_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"

#ifndef QUORVEL_TEST_INTERSTITIAL_UNIT
#define QUORVEL_TEST_INTERSTITIAL_UNIT "quorvel/test/interstitial"
#endif

namespace ads {

using engine::Log;
using services::Services;

namespace {

void log_event(const std::string& name) {
    Services::analytics().log_event(name);
}

} // namespace

services::AdRequest reklama_interstitial::targeted_request() {
    services::AdRequest request = AdMob_Engine::CreateAdRequest();
    request.test_devices = {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"};
    request.keywords = {"game"};
    return request;
}

std::string reklama_interstitial::object_name() const {
    return game_object().name();
}

void reklama_interstitial::report(services::AdAction action) const {
    Services::game_analytics().ad_event(action, services::AdType::Interstitial, "admob",
                                        placement_id);
}

void reklama_interstitial::start() {
    ads = AdMob_Engine::Instance();
}

void reklama_interstitial::download_interstitial_ad() {
    // A successful load leaves ads_request set, so repeated calls end here until one of the later
    // handlers clears both flags.
    if (ads_request || ads_is_ready || !Services::online()) {
        return;
    }
    services::AdNetwork* network = Services::ad_network();
    if (!network) {
        Log::warning(object_name() + " - no advertising network");
        return;
    }
    log_event("Interstitial_" + interstitial_name + "_request");
    // Set before load, so that a failure reported from within load can clear it without being
    // overwritten afterwards.
    ads_request = true;
    // Until start has run, ads is null and the placement's own unit is requested.
    const bool test_unit = ads ? ads->testowa : false;
    // The assignment destroys the previous round's ad together with its handlers, so it must not
    // run inside one of that ad's own callbacks; the handlers come back here through a timed
    // routine.
    interstitial =
        network->create_interstitial(test_unit ? QUORVEL_TEST_INTERSTITIAL_UNIT : placement_id);
    interstitial->handlers.loaded = [this] { HandleOnAdLoaded(); };
    interstitial->handlers.failed_to_load = [this](const std::string& m) {
        HandleOnAdFailedToLoad(m);
    };
    interstitial->handlers.opened = [this] { HandleOnAdOpened(); };
    interstitial->handlers.closed = [this] { HandleOnAdClosed(); };
    interstitial->handlers.left_application = [this] { HandleOnAdLeavingApplication(); };
    REQ_interstitial_VALUE += 1;
    Log::info(object_name() + "- DOWNLOADING");
    interstitial->load(targeted_request());
}

void reklama_interstitial::download_next_interstitial() {
    download_interstitial_ad();
}

void reklama_interstitial::show_interstitial_ad() {
    const bool guarded = AdMob_Engine::pause_guard && *AdMob_Engine::pause_guard;
    // Readiness is asked of the ad itself, not read from ads_is_ready, and an unset pause guard
    // counts as lowered.
    if (interstitial && interstitial->is_loaded() && !guarded) {
        AdMob_Engine::set_pause_guard(true);
        interstitial->show();
        return;
    }
    Log::info(object_name() + " is not ready yet");
    AdMob_Engine::set_pause_guard(false);
}

void reklama_interstitial::HandleOnAdLoaded() {
    Log::info("HandleInterstitialLoaded event received");
    ads_is_ready = true;
    log_event("Interstitial_" + interstitial_name + "_fill");
    Log::info("ADS " + object_name() + " READY");
    FILL_interstitial_VALUE += 1;
    report(services::AdAction::Loaded);
}

void reklama_interstitial::HandleOnAdFailedToLoad(const std::string& message) {
    log_event("Interstitial_" + interstitial_name + "_failed_to_load");
    Log::info(message);
    ads_is_ready = false;
    ads_request = false;
    // Both flags are already clear, or the retry would end at the first check of
    // download_interstitial_ad. A failure at second 10 is retried at about second 12; offline or
    // on an inactive object nothing is scheduled.
    if (Services::online() && game_object().active_in_hierarchy()) {
        start_routine(request_after(retry_after_failure_seconds));
    }
    Log::info("ADS  " + object_name() + "  FAILED_TO_LOAD");
}

void reklama_interstitial::HandleOnAdOpened() {
    ads_is_ready = false;
    ads_request = false;
    log_event("Interstitial_" + interstitial_name + "_show");
    SHOW_interstitial_VALUE += 1;
    // With one failed load followed by one ad loaded and shown, this logs REQ: 2, FILL: 1, SHOW:
    // 1.
    Log::info(object_name() + ": \n REQ: " + std::to_string(REQ_interstitial_VALUE) +
              " || FILL: " + std::to_string(FILL_interstitial_VALUE) +
              " || SHOW: " + std::to_string(SHOW_interstitial_VALUE));
    report(services::AdAction::Show);
}

void reklama_interstitial::HandleOnAdClosed() {
    ads_is_ready = false;
    ads_request = false;
    Log::info("ADS  " + object_name() + "  CLOSED");
    // With only_1_time set the cycle ends here, and another ad needs an outside call to
    // download_interstitial_ad.
    if (!only_1_time && game_object().active_in_hierarchy()) {
        start_routine(request_after(request_every_x_seconds));
    }
    AdMob_Engine::set_pause_guard(false);
}

void reklama_interstitial::HandleOnAdLeavingApplication() {
    ads_is_ready = false;
    ads_request = false;
    Log::info("ADS  " + object_name() + "  CLICKED");
    log_event("Interstitial_" + interstitial_name + "_clicked");
    report(services::AdAction::Clicked);
}

engine::Routine reklama_interstitial::request_after(double seconds) {
    // The connection is checked after the wait, so if it is gone by then, no request is made and
    // no further retry is scheduled.
    co_await engine::wait_seconds(seconds);
    // download_interstitial_ad itself skips a request when one is pending or an ad is ready.
    download_interstitial_ad();
}

} // namespace ads
