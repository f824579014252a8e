#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Toggle.h"

#include <cstdint>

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

namespace {

// The pointer of the current engine; a state left by another engine reads as released.
struct Pointer {
    const Engine* owner = nullptr;
    bool held = false;
    Vec2 position;
    std::uint64_t down_frame = ~std::uint64_t{0};
    std::uint64_t up_frame = ~std::uint64_t{0};
};

Pointer& pointer() {
    static Pointer p;
    if (p.owner != Engine::current_or_null()) {
        p = Pointer{};
        p.owner = Engine::current_or_null();
    }
    return p;
}

// The frame that will see an event reported now: this one while a frame runs, else the next.
std::uint64_t seeing_frame() {
    Engine& e = Engine::current();
    return e.in_frame() ? e.time().frame_count : e.time().frame_count + 1;
}

} // namespace

void Input::pointer_down(Vec2 position) {
    Pointer& p = pointer();
    p.held = true;
    p.position = position;
    p.down_frame = seeing_frame();
}

void Input::pointer_move(Vec2 position) {
    pointer().position = position;
}

void Input::pointer_up() {
    Pointer& p = pointer();
    if (p.held) {
        p.held = false;
        p.up_frame = seeing_frame();
    }
}

bool Input::get_pointer_down() {
    return pointer().down_frame == Engine::current().time().frame_count;
}

bool Input::get_pointer_up() {
    return pointer().up_frame == Engine::current().time().frame_count;
}

bool Input::get_pointer() {
    return pointer().held;
}

Vec2 Input::pointer_position() {
    return pointer().position;
}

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
    // A press may load another scene or destroy the pressed widget; both wait until every
    // handler of the press has run.
    Engine& engine = Engine::current();
    engine.deliver([&] {
        if (button) {
            button->click();
        } else {
            toggle->set_is_on(!toggle->is_on());
        }
    });
    engine.flush_end_of_frame();
    return true;
}

} // namespace engine
