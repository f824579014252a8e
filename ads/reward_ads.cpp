#include "ads/reward_ads.h"

namespace ads {

void reward_ads::download_reward_ad() {
    if (reward_ad_is_ready || reward_ad_req) {
        return;
    }
    // The house ad network answers requests once the advertising backend is attached; until
    // then a request stays pending and no video becomes ready.
    reward_ad_req = true;
    REQ_rewards_VALUE += 1;
}

void reward_ads::show_reward_ad() {
    if (!reward_ad_is_ready) {
        return;
    }
    reward_ad_is_ready = false;
    SHOW_rewards_VALUE += 1;
}

} // namespace ads
