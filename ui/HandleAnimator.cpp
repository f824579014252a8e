/*
 * Looks the animation controller up when the delay ends, not when asked, so one added meanwhile is
 * switched off and a missing one is ignored.
 */
#include "ui/HandleAnimator.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animator.h"

namespace ui {

void HandleAnimator::TurnOffAnimatorAfter(float sec) {
    engine::GameObject* self = &game_object();
    engine::Engine::current().schedule(self, sec, [self] {
        if (auto* animator = self->get_component<engine::Animator>()) {
            animator->set_enabled(false);
        }
    });
}

} // namespace ui
