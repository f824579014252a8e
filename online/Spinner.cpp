/*
 * Adds the frame's share of rotateSpeed to the target's rotation and wraps it at 360 to keep it
 * small.
 */
#include "online/Spinner.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <cmath>

namespace online {

void Spinner::update() {
    engine::GameObject* target = rT ? rT : &game_object();
    float angle = target->rect().rotation + rotateSpeed * engine::Time::delta_time();
    target->rect().rotation = std::fmod(angle, 360.0F);
}

} // namespace online
