/*
 * Shows panels at once and hides them after a delay, cancelling the panel's earlier scheduled work
 * each time so that the latest call decides.
 */
#include "platform/engine/widgets/Panel.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animation.h"

namespace engine {

void show_panel(GameObject* panel) {
    if (!panel) {
        return;
    }
    // Without this, a hide still waiting would switch the reopened panel off.
    Engine::current().cancel_for(panel);
    panel->set_active(true);
    if (auto* animation = panel->get_component<Animation>()) {
        animation->play("ui_in");
    }
}

void hide_panel(GameObject* panel) {
    if (!panel) {
        return;
    }
    if (auto* animation = panel->get_component<Animation>();
        animation && panel->active_in_hierarchy()) {
        animation->play("ui_out");
    }
    // A repeated hide restarts the delay.
    Engine::current().cancel_for(panel);
    Engine::current().schedule(panel, panel_hide_delay, [panel] { panel->set_active(false); });
}

} // namespace engine
