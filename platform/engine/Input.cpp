#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Toggle.h"

namespace engine {

namespace {

bool dispatcher_on() {
    bool any = false;
    bool on = false;
    for (GameObject* root : SceneManager::roots()) {
        root->visit([&](GameObject& o) {
            if (auto* es = o.get_component<EventSystem>(); es && !o.is_destroyed()) {
                any = true;
                on = on || es->is_active_and_enabled();
            }
        });
    }
    return !any || on;
}

// Drawn and hit-testable: every canvas above enabled, and no zero scale on the way up (a
// panel shrunk to nothing neither shows nor catches presses).
bool canvases_enabled(const GameObject& target) {
    for (const GameObject* o = &target; o; o = o->parent()) {
        if (auto* canvas = o->get_component<Canvas>(); canvas && !canvas->enabled()) {
            return false;
        }
        if (o->rect().scale.x == 0.0F || o->rect().scale.y == 0.0F) {
            return false;
        }
    }
    return true;
}

// A blocker covers the target when it is drawn later (after it in depth-first order) and is
// not one of the target's ancestors.
const GameObject* covering_blocker(const GameObject& target) {
    bool seen_target = false;
    const GameObject* blocker = nullptr;
    for (GameObject* root : SceneManager::roots()) {
        root->visit([&](GameObject& o) {
            if (blocker) {
                return;
            }
            if (&o == &target) {
                seen_target = true;
                return;
            }
            if (!seen_target || o.is_destroyed() || !o.active_in_hierarchy()) {
                return;
            }
            auto* b = o.get_component<InputBlocker>();
            if (b && b->enabled() && canvases_enabled(o) && !target.is_descendant_of(o)) {
                blocker = &o;
            }
        });
    }
    return blocker;
}

} // namespace

bool Input::tap(GameObject& target, std::string* why_not) {
    auto refuse = [&](std::string reason) {
        if (why_not) {
            *why_not = std::move(reason);
        }
        return false;
    };
    if (target.is_destroyed() || !target.active_in_hierarchy()) {
        return refuse("inactive");
    }
    auto* button = target.get_component<Button>();
    auto* toggle = target.get_component<Toggle>();
    if (!button && !toggle) {
        return refuse("not a button");
    }
    if ((button && !button->enabled()) || (!button && !toggle->enabled())) {
        return refuse("disabled");
    }
    if ((button && !button->interactable) || (!button && !toggle->interactable)) {
        return refuse("not interactable");
    }
    if (!canvases_enabled(target)) {
        return refuse("not shown");
    }
    if (!dispatcher_on()) {
        return refuse("input locked");
    }
    if (const GameObject* blocker = covering_blocker(target)) {
        return refuse("blocked by " + blocker->name());
    }
    if (button) {
        button->click();
    } else {
        toggle->set_is_on(!toggle->is_on());
    }
    Engine::current().flush_end_of_frame();
    return true;
}

} // namespace engine
