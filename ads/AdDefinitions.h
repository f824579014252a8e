#pragma once

#include "ads/AdData.h"
#include "platform/engine/Result.h"

#include <string>
#include <utility>
#include <vector>

namespace ads {

// The placement table: the cooldown of the timed placements, whether the banner shows, and the
// placements in the order they are prepared. Built in, and replaceable from the remote
// configuration.
struct AdDefinitions {
    using Placement = std::pair<std::string, AdData>;

    float GlobalTimerTime = 120.0F;
    bool isBannerActive = true;
    std::vector<Placement> InterstitialDefinitions;

    static AdDefinitions built_in();
    // The remote table over a fresh built-in one: keys present replace the built-in values,
    // placements present replace or extend those of the same name. Text that is not such a
    // table (not JSON, a value of the wrong type) is an error, and nothing of it is taken.
    static engine::Result<AdDefinitions> from_remote(const std::string& text);

    // The placement of that name, or nullptr.
    const AdData* find(const std::string& name) const;
    void set(const std::string& name, AdData data);
    std::string to_json() const;
};

} // namespace ads
