#include "ads/AdMob_Engine.h"

#include "ads/reward_ads.h"

namespace ads {

void AdMob_Engine::singleton_awake() {
    reward = game_object().get_component<reward_ads>();
    if (!reward) {
        reward = &game_object().add_component<reward_ads>();
    }
}

void AdMob_Engine::ShowInterstital(const std::string& /*name*/) {
    // Placements, their cooldown and the house ad network come with the interstitial
    // scheduler; until it is attached no interstitial is loaded, so none is shown.
}

} // namespace ads
