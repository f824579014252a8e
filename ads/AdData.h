#pragma once

#include <string>

namespace ads {

// One interstitial placement: its ad unit and the rules that decide whether it shows.
struct AdData {
    std::string id; // the ad unit identifier
    // After a show the next interstitial is not loaded by itself.
    bool isOneTime = false;
    // "Timed": shows only once the global cooldown has run out, and starts it again.
    bool useGlobalRemoteTimer = false;
    bool isActve = true;

    bool operator==(const AdData&) const = default;
};

} // namespace ads
