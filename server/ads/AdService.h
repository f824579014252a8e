#pragma once

#include "server/Clock.h"
#include "server/ads/HouseAd.h"
#include "server/http/ApiCall.h"
#include "server/limits/WindowLimit.h"
#include "server/store/Database.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace server {

// The house advertising network: serves the advertisements of the server's own inventory to
// the game's ad client and records what became of each one, per device.
//
//   POST /v1/ads/request {"device", "format", "ad_unit"}
//        -> {"fill": true, "serve_id", "ad": {...}} or {"fill": false}
//   POST /v1/ads/event   {"device", "serve_id", "event": "impression" | "click" | "reward"}
//   POST /v1/ads/records {"device"} -> {"records": [{"kind", "format", "ad_unit", "ad_id"}]}
//
// A device is the ad client's own advertising id (32 hexadecimal digits), never the player's
// account. An event must follow from a serve of the same device, in order: one impression,
// then at most one click, and one reward only for a rewarded video. Anything else is refused
// and records nothing, so the records say what the game actually did.
class AdService {
public:
    static constexpr std::size_t records_kept_per_device = 1000;
    static constexpr std::size_t serves_kept_per_device = 64;
    static constexpr std::size_t records_answered = 500;

    AdService(Database& db, Clock clock, WindowRule per_address)
        : db_(db), clock_(std::move(clock)), per_address_(per_address) {}

    nlohmann::ordered_json request(const ApiCall& call);
    nlohmann::ordered_json event(const ApiCall& call);
    nlohmann::ordered_json records(const ApiCall& call);

    // The operator's side (`quorvel-server ads ...`): adds an advertisement and returns its id,
    // lists the inventory, switches one on or off (false when there is no such id), and counts
    // the records per device and kind.
    static std::int64_t add(Database& db, HouseAd ad, std::int64_t now_ms);
    static std::vector<HouseAd> list(Database& db);
    static bool set_active(Database& db, std::int64_t id, bool active);
    static std::string report(Database& db);

private:
    std::string checked_device(const ApiCall& call);
    void record(const std::string& device, const std::string& kind, const std::string& format,
                const std::string& ad_unit, std::int64_t ad_id, std::int64_t now);

    Database& db_;
    Clock clock_;
    WindowLimit per_address_;
};

} // namespace server
