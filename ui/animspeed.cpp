/*
 * Writes the speed on every update, so a changed animationSpeed takes effect at the next one.
 */
#include "ui/animspeed.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animator.h"

namespace ui {

void animspeed::update() {
    if (auto* animator = game_object().get_component<engine::Animator>()) {
        animator->speed = animationSpeed;
    }
}

} // namespace ui
