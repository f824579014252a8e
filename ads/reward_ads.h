#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace ads {

// The rewarded video. Consumers poll reward_ad_is_watched every frame and clear it once they
// have applied the reward; `id` says what the next video is for (0 undo refill, otherwise a
// skin trial).
class reward_ads : public engine::Component {
public:
    bool reward_ad_is_ready = false;
    bool reward_ad_req = false;
    bool reward_ad_is_watched = false;
    int id = 0;
    int REQ_rewards_VALUE = 0;
    int FILL_rewards_VALUE = 0;
    int SHOW_rewards_VALUE = 0;

    static std::string reward_name(int id) { return id == 0 ? "Refill_Undos" : "Try_Theme"; }

    // Asks the ad network for a video unless one is ready or on its way.
    void download_reward_ad();
    void show_reward_ad();
};

} // namespace ads
