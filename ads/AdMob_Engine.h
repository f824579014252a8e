#pragma once

#include "platform/engine/MonoSingleton.h"

#include <string>

namespace ads {

class reward_ads;

// The advertising controller: interstitials per placement, the banner and the rewarded video.
// One instance lives for the whole run.
class AdMob_Engine : public engine::MonoSingleton<AdMob_Engine> {
public:
    static const char* singleton_name() { return "AdMob_Engine"; }

    reward_ads* reward = nullptr;

    // A request to show the interstitial of a placement ("PlayAgain", "FromBackground", ...).
    void ShowInterstital(const std::string& name);

protected:
    void singleton_awake() override;
};

} // namespace ads
