/*
 * Registers default flags, fetches the remote ones and raises the shared event after activating
 * them. With no service attached, or while offline, it raises the event at once so that waiting
 * steps can go on. The fetch ends in a callback, so Init() may return before the event comes.
 */
#include "startup/RemoteConfigLoadObject.h"

#include "platform/engine/Log.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"

#include <chrono>
#include <fmt/chrono.h>
#include <fmt/format.h>

namespace startup {

using engine::Log;

void RemoteConfigLoadObject::Init() {
    LoadObject::Init();
    services::RemoteConfig* config = services::Services::remote_config();
    if (!config) {
        Log::error("no remote configuration service is attached");
        finishRemoteLoading.raise();
        return;
    }
    // The defaults go in before the online check, so an offline start has a value for all four
    // flags.
    config->set_defaults({{"isMaintenance", "true"},
                          {"isAnonLogInActive", "true"},
                          {"isNewUpdate", "false"},
                          {"isEmailLogInActive", "true"}});
    if (!services::Services::online()) {
        finishRemoteLoading.raise();
        return;
    }
    // A copy lets the callback work without a pointer to this step, which may be gone when the
    // fetch ends.
    const bool debug = isDebug;
    config->fetch(std::chrono::seconds(0), [config, debug](engine::Result<void> done) {
        if (!done || config->info().last_fetch_status != services::FetchStatus::Success) {
            return;
        }
        // Listeners read the flags during the event, so the fetched values must be active before
        // it is raised.
        config->activate();
        Log::info(fmt::format(
            "Remote data loaded and ready (last fetch time {0:%m/%d/%Y %H:%M:%S}).",
            std::chrono::floor<std::chrono::seconds>(config->info().last_successful_fetch_time)));
        finishRemoteLoading.raise();
        if (debug) {
            Log::info("Current Data:");
            for (const char* key :
                 {"isMaintenance", "isAnonLogInActive", "isNewUpdate", "isEmailLogInActive"}) {
                Log::info(std::string(key) + "=" + config->get_string(key));
            }
        }
    });
}

} // namespace startup
