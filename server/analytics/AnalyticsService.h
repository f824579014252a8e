#pragma once

#include "server/Clock.h"
#include "server/http/ApiCall.h"
#include "server/limits/WindowLimit.h"
#include "server/store/Database.h"

#include <nlohmann/json.hpp>
#include <string>

namespace server {

// The analytics sink. Both services' events arrive in batches; each is stored in `events`
// with the time the game made it (ms; kept within the 30 days before it arrived), its day
// (UTC), the device and session it names, and the rest of its fields as JSON (`detail`):
//   {"service": "analytics", "kind": "event", "name", "parameter"?, "value"?}
//   {"service": "analytics", "kind": "screen", "name", "screen_class"?}
//   {"service": "game_analytics", "kind": "design", "name"}
//   {"service": "game_analytics", "kind": "progression", "name", "status"}
//   {"service": "game_analytics", "kind": "error", "name" (the message), "severity"}
//   {"service": "game_analytics", "kind": "ad", "name" (placement), "action", "ad_type", "network"}
// Any event may also carry "id", "time", "device" and "session". An event whose id is already
// stored is skipped, so a batch sent again after a lost answer counts once; the unique index
// on the id is all this costs, nothing is kept in memory. A batch with any malformed event is
// refused whole. Only callers with a token (a signed-in
// account or a game-services player) may send, and each address only so often.
//
// The figures count devices (daily players, sessions): a token could name any number of
// invented ones. So each account or player is credited with at most `max_devices_per_day`
// devices a day (recorded in `account_devices`); the events of any further device are stored
// without their device and session, and no figure counts them as a player.
class AnalyticsService {
public:
    static constexpr std::size_t max_batch = 200;
    static constexpr std::int64_t max_devices_per_day = 5;

    AnalyticsService(Database& db, Clock clock, WindowRule per_address)
        : db_(db), clock_(std::move(clock)), per_address_(per_address) {}

    nlohmann::ordered_json receive(const ApiCall& call);

    // Counts per day and per event, as `quorvel-server report` prints them.
    static std::string report(Database& db);

private:
    bool credited(const std::string& account, const std::string& day, const std::string& device);

    Database& db_;
    Clock clock_;
    WindowLimit per_address_;
};

} // namespace server
