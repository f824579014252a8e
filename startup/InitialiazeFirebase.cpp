/*
 * Starts the cloud services a single time and turns the result of a remote-config fetch into one
 * event. start() checks availability, raises the ready event, registers defaults and then fetches,
 * at once or after playerCreated. Fetch() passes its result to the static fetch_ended, which
 * activates new values and raises remoteEnable.
 */
#include "startup/InitialiazeFirebase.h"

#include "platform/engine/Log.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"
#include "player/PlayerManager.h"

#include <chrono>
#include <fmt/chrono.h>
#include <fmt/format.h>

namespace startup {

using engine::Log;

namespace {

std::string utc_text(std::chrono::system_clock::time_point when) {
    // The floor drops fractions of a second, so 12:00:05.9 prints as 12:00:05; the month comes
    // first.
    return fmt::format("{:%m/%d/%Y %H:%M:%S}", std::chrono::floor<std::chrono::seconds>(when));
}

} // namespace

void InitialiazeFirebase::start() {
    // A second run would raise the ready event again and overwrite the token of a waiting
    // subscription, which could then no longer be removed.
    if (!is_instance() || started_) {
        return;
    }
    started_ = true;
    dependencyStatus = services::Services::cloud_available() ? DependencyStatus::Available
                                                             : DependencyStatus::Unavailable;
    // App stays null on this path, so Fetch() would return at once and no defaults are registered.
    if (dependencyStatus != DependencyStatus::Available) {
        Log::info("NIE DZIALA FIREBASE");
        return;
    }
    App = services::Services::remote_config();
    services::Services::analytics().set_collection_enabled(true);
    OnFirebaseInitialiazed.raise();
    // Registered ahead of the online check, so an offline start has them too; numbers and booleans
    // are passed as text.
    App->set_defaults({{"ai_mistake_percent", "50"},
                       {"ai_adapted_to_the_player", "false"},
                       {"Interstitial_play_again", "always"},
                       {"event_skin_unlocking", "0"},
                       {"interstital_back_request_time", "20"}});
    Log::info("RemoteConfig configured and ready!");
    if (services::Services::online()) {
        // The fetch carries the sign-in's token, so it counts against the player's account and
        // not against an address that a household or a school shares: while start-up is still
        // signing in, it waits for that.
        if (player::PlayerManager::exists() && player::PlayerManager::Instance()->starting_up()) {
            // Fetches once: the handler unsubscribes itself and zeroes the token, so a later
            // playerCreated starts no second fetch from here.
            player_created_token_ = player::PlayerManager::playerCreated.add([this] {
                player::PlayerManager::playerCreated.remove(player_created_token_);
                player_created_token_ = 0;
                Fetch();
            });
        } else {
            Fetch();
        }
    }
    Log::info("FIREBASE - DZIAŁA");
}

void InitialiazeFirebase::Fetch() {
    if (!App) {
        return;
    }
    Log::info("Fetching data...");
    services::RemoteConfig* config = App;
    // The callback captures the config and not this component, so it can still run after the
    // component is destroyed.
    config->fetch(std::chrono::seconds(0),
                  [config](engine::Result<void> done) { fetch_ended(*config, done); });
}

void InitialiazeFirebase::singleton_destroy() {
    // The waiting handler holds this object and must not outlive it; 0 means nothing is
    // subscribed.
    if (player_created_token_ != 0) {
        player::PlayerManager::playerCreated.remove(player_created_token_);
        player_created_token_ = 0;
    }
}

void InitialiazeFirebase::fetch_ended(services::RemoteConfig& config,
                                      const engine::Result<void>& done) {
    Log::info(done ? "Fetch completed successfully!" : "Fetch encountered an error.");
    // The status decides what happens, while done only picks the first log line. Failure and
    // NoFetchYet also reach the raise, so remoteEnable does not prove that new values arrived.
    const services::FetchInfo info = config.info();
    switch (info.last_fetch_status) {
    case services::FetchStatus::Pending:
        Log::info("Latest Fetch call still pending.");
        return;
    case services::FetchStatus::Failure:
        if (info.last_failure_reason == services::FetchFailureReason::Throttled) {
            Log::info("Fetch throttled until " + utc_text(info.throttled_end_time));
        } else {
            Log::info("Fetch failed for unknown reason");
        }
        break;
    case services::FetchStatus::Success:
        // Comes before the raise below, so remoteEnable's listeners run after activation has been
        // asked for.
        config.activate();
        Log::info(fmt::format("Remote data loaded and ready (last fetch time {0}).",
                              utc_text(info.last_successful_fetch_time)));
        break;
    case services::FetchStatus::NoFetchYet:
        Log::info("Fetch failed for unknown reason");
        break;
    }
    remoteEnable.raise();
}

} // namespace startup
