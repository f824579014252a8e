#pragma once

#include "server/Clock.h"
#include "server/http/ApiCall.h"
#include "server/limits/WindowLimit.h"
#include "server/store/Database.h"

#include <nlohmann/json.hpp>

namespace server {

// The social service the game starts at launch: `app` answers the settings the game's social
// client starts with (so a client that cannot reach it stays uninitialised), and `activate`
// records one activation of the app, {"device", "app_version"?}, with the time it arrived and
// the account or player when the call carries a token. Activations are counted per network
// address as `per_address` allows; the device is an analytics id, never the device's secret.
class SocialService {
public:
    SocialService(Database& db, Clock clock, WindowRule per_address)
        : db_(db), clock_(std::move(clock)), per_address_(per_address) {}

    nlohmann::ordered_json app(const ApiCall& call);
    nlohmann::ordered_json activate(const ApiCall& call);

private:
    Database& db_;
    Clock clock_;
    WindowLimit per_address_;
};

} // namespace server
