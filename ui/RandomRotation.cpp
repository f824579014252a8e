/*
 * Overwrites the rectangle's rotation once at start; a draw of 3 without IsCircle gives 270.
 */
#include "ui/RandomRotation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace ui {

void RandomRotation::start() {
    int angle = IsCircle ? engine::Random::range(0, 360) : 90 * engine::Random::range(0, 4);
    game_object().rect().rotation = static_cast<float>(angle);
}

} // namespace ui
