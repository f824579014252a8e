/*
 * Builds the placement table from code, lays a remote JSON table over it, and looks up, updates
 * and writes out its entries. from_remote starts from built_in, reads the general keys, then
 * merges each named placement through find, read_placement and set, so a partial entry keeps the
 * values it leaves out. Parse and type errors are thrown inside and leave as an engine::Error, so
 * the caller gets a whole table or none.
 */
#include "ads/AdDefinitions.h"

#include <nlohmann/json.hpp>

// Ad units are build settings: -DQUORVEL_AD_UNIT_PREFIX=... at configure time.
#ifndef QUORVEL_AD_UNIT_PREFIX
#define QUORVEL_AD_UNIT_PREFIX "quorvel/interstitial/"
#endif

namespace ads {

namespace {

using nlohmann::json;

// The flags come in the opposite order to the fields of AdData: ("Multiplayer", true, false) gives
// isOneTime = false and useGlobalRemoteTimer = true.
AdData placement(const std::string& name, bool timed, bool one_time) {
    return AdData{QUORVEL_AD_UNIT_PREFIX + name, one_time, timed, true};
}

template <class T>
T read(const json& object, const char* key, const T& fallback) {
    // Only an absent key gives the fallback. A key present with null goes on to get, which throws.
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    return it->get<T>(); // throws type_error on a value of the wrong type
}

AdData read_placement(const json& value, const AdData& fallback) {
    if (!value.is_object()) {
        // One malformed placement rejects the whole remote table, because from_remote catches this
        // outside its loop.
        throw std::invalid_argument("a placement is not an object");
    }
    AdData data;
    data.id = read<std::string>(value, "id", fallback.id);
    data.isOneTime = read<bool>(value, "isOneTime", fallback.isOneTime);
    data.useGlobalRemoteTimer =
        read<bool>(value, "useGlobalRemoteTimer", fallback.useGlobalRemoteTimer);
    data.isActve = read<bool>(value, "isActve", fallback.isActve);
    return data;
}

} // namespace

AdDefinitions AdDefinitions::built_in() {
    AdDefinitions d;
    d.InterstitialDefinitions = {
        {"Adventure", placement("Adventure", false, false)},
        {"LocalMultiplayer", placement("LocalMultiplayer", false, false)},
        {"Multiplayer", placement("Multiplayer", true, false)},
        {"QuickGame", placement("QuickGame", true, false)},
        {"PlayAgain", placement("PlayAgain", true, false)},
        {"Back", placement("Back", false, false)},
        {"Splash", placement("Splash", false, true)},
        {"FromBackground", placement("FromBackground", false, false)},
    };
    return d;
}

engine::Result<AdDefinitions> AdDefinitions::from_remote(const std::string& text) {
    AdDefinitions d = built_in();
    try {
        const json remote = json::parse(text);
        if (!remote.is_object()) {
            return engine::Error{"the ad table is not a JSON object"};
        }
        const double seconds = read<double>(remote, "GlobalTimerTime", d.GlobalTimerTime);
        // Both ends are allowed. The negated form would also reject a NaN, which fails both
        // comparisons.
        if (!(seconds >= 0.0 && seconds <= 86400.0)) {
            return engine::Error{"GlobalTimerTime is outside 0..86400 seconds"};
        }
        d.GlobalTimerTime = static_cast<float>(seconds);
        d.isBannerActive = read<bool>(remote, "isBannerActive", d.isBannerActive);
        if (const auto it = remote.find("InterstitialDefinitions"); it != remote.end()) {
            if (!it->is_object()) {
                return engine::Error{"InterstitialDefinitions is not an object"};
            }
            // json keeps its keys sorted, so new placements are appended alphabetically, not in
            // the order of the remote text.
            for (const auto& [name, value] : it->items()) {
                // known points into the vector that set may grow; read_placement has copied what
                // it needs before set runs. A new name starts from a default AdData.
                const AdData* known = d.find(name);
                d.set(name, read_placement(value, known ? *known : AdData{}));
            }
        }
    } catch (const std::exception& e) {
        return engine::Error{e.what()};
    }
    return d;
}

// The pointer leads into the vector: adding a placement or replacing the table can invalidate it.
const AdData* AdDefinitions::find(const std::string& name) const {
    for (const auto& [key, data] : InterstitialDefinitions) {
        if (key == name) {
            return &data;
        }
    }
    return nullptr;
}

void AdDefinitions::set(const std::string& name, AdData data) {
    for (auto& [key, existing] : InterstitialDefinitions) {
        if (key == name) {
            // Replaced in place, so the placement keeps its turn in the preparation order; a new
            // name goes last.
            existing = std::move(data);
            return;
        }
    }
    InterstitialDefinitions.emplace_back(name, std::move(data));
}

std::string AdDefinitions::to_json() const {
    // Written in the table's own order, the order the placements are prepared in.
    nlohmann::ordered_json placements = nlohmann::ordered_json::object();
    for (const auto& [name, data] : InterstitialDefinitions) {
        placements[name] = {{"id", data.id},
                            {"isOneTime", data.isOneTime},
                            {"useGlobalRemoteTimer", data.useGlobalRemoteTimer},
                            {"isActve", data.isActve}};
    }
    return nlohmann::ordered_json{{"GlobalTimerTime", GlobalTimerTime},
                                  {"isBannerActive", isBannerActive},
                                  {"InterstitialDefinitions", placements}}
        .dump();
}

} // namespace ads
