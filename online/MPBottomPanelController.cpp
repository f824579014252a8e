#include "online/MPBottomPanelController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Text.h"
#include "player/PlayerData.h"

#include <cmath>
#include <string>

namespace online {

void MPBottomPanelController::update() {
    if (lives) {
        lives->text = "x " + std::to_string(player::PlayerData::Lives);
    }
    if (!livesImage) {
        return;
    }
    // Up to 1.5 in half a second with an exponential ease-out, and back the same way.
    phase_ = std::fmod(phase_ + engine::Time::delta_time(), 1.0F);
    float t = phase_ < 0.5F ? phase_ / 0.5F : (1.0F - phase_) / 0.5F;
    float eased = t >= 1.0F ? 1.0F : 1.0F - std::pow(2.0F, -10.0F * t);
    float scale = 1.0F + 0.5F * eased;
    livesImage->rect().scale = {scale, scale};
}

} // namespace online
