#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/engine/Result.h"

#include <functional>
#include <string>
#include <vector>

namespace services {
class RemoteConfig;
}

namespace startup {

// Starts the cloud services during start-up: checks that services::Services holds the ones
// start-up needs, announces that they are usable, registers the remote defaults and fetches
// the remote values once start-up's sign-in has answered (PlayerManager::playerCreated), so
// that the fetch goes with the player's token. The menu applies the active values at each of
// its starts.
class InitialiazeFirebase : public engine::MonoSingleton<InitialiazeFirebase> {
public:
    static const char* singleton_name() { return "InitialiazeFirebase"; }

    enum class DependencyStatus { Available, Unavailable };

    // Raised after every fetch that ended (successfully or not).
    static inline engine::Event remoteEnable;
    // Raised once the suite is usable, before the defaults are registered.
    engine::Event OnFirebaseInitialiazed;
    std::vector<std::function<void(const std::string&, const std::string&)>>
        OnFirebaseUserAuthorized;
    services::RemoteConfig* App = nullptr;
    DependencyStatus dependencyStatus = DependencyStatus::Unavailable;

    void start() override;

    // What the end of a fetch does: logs the outcome, activates fetched values, raises
    // remoteEnable (not while the fetch is still pending).
    static void fetch_ended(services::RemoteConfig& config, const engine::Result<void>& done);

protected:
    void singleton_destroy() override;

private:
    void Fetch();

    bool started_ = false;
    int player_created_token_ = 0;
};

} // namespace startup
