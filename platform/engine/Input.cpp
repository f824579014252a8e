#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HitTest.h"
#include "platform/engine/Placement.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Toggle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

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
    std::uint64_t back_frame = ~std::uint64_t{0};
    // Held across frames, so a handle: the scene may be unloaded under a held finger.
    ObjectHandle pressed;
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

// A slider follows the pointer along its width.
void drag_slider(GameObject& o, Vec2 position) {
    auto* slider = o.get_component<Slider>();
    if (!slider || !slider->interactable || !slider->enabled()) {
        return;
    }
    Placement p = placement_of(o);
    Vec2 c = Screen::to_canvas(position);
    float half = p.extent().x / 2.0F;
    float t = half > 0.0F ? (c.x - (p.position.x - half)) / (2.0F * half) : 0.0F;
    slider->set_value(slider->min_value +
                      std::clamp(t, 0.0F, 1.0F) * (slider->max_value - slider->min_value));
}

} // namespace

void Input::pointer_down(Vec2 position) {
    Pointer& p = pointer();
    p.held = true;
    p.position = position;
    p.down_frame = seeing_frame();
    GameObject* target = hit_test(Screen::to_canvas(position));
    p.pressed = ObjectHandle(target);
    if (target) {
        drag_slider(*target, position);
    }
}

void Input::pointer_move(Vec2 position) {
    Pointer& p = pointer();
    p.position = position;
    if (!p.held) {
        return;
    }
    if (GameObject* target = p.pressed.get()) {
        drag_slider(*target, position);
    }
}

bool Input::pointer_up(Vec2 position, std::string* why_not) {
    Pointer& p = pointer();
    if (!p.held) {
        if (why_not) {
            *why_not = "not pressed";
        }
        return false;
    }
    p.position = position;
    p.held = false;
    p.up_frame = seeing_frame();
    GameObject* pressed = p.pressed.get();
    p.pressed.reset();
    // A press counts where it began and ended on the same widget.
    GameObject* released = hit_test(Screen::to_canvas(position));
    if (!pressed || released != pressed) {
        if (why_not) {
            *why_not = released || pressed ? "released elsewhere" : "nothing pressable there";
        }
        return false;
    }
    if (auto* slider = pressed->get_component<Slider>();
        slider && !pressed->get_component<Button>() && !pressed->get_component<Toggle>()) {
        // The drag itself was the press, when the slider took it.
        bool took = slider->interactable && slider->enabled();
        if (!took && why_not) {
            *why_not = "not interactable";
        }
        return took;
    }
    return press(*pressed, why_not, false);
}

bool Input::pointer_up() {
    return pointer_up(pointer().position);
}

GameObject* Input::pressed() {
    Pointer& p = pointer();
    return p.held ? p.pressed.get() : nullptr;
}

bool Input::back_key() {
    pointer().back_frame = seeing_frame();
    lay_out_scenes();
    std::vector<std::pair<GameObject*, Vec2>> backs;
    walk_shown([&](GameObject& o, const Placement& p) {
        if (o.tag() == back_tag && (o.get_component<Button>() || o.get_component<Toggle>())) {
            backs.emplace_back(&o, p.position);
        }
        return true;
    });
    for (auto it = backs.rbegin(); it != backs.rend(); ++it) {
        if (hit_test(it->second) == it->first) {
            return press(*it->first, nullptr, false);
        }
    }
    return false;
}

bool Input::get_back_down() {
    return pointer().back_frame == Engine::current().time().frame_count;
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
    return press(target, why_not, true);
}

bool Input::press(GameObject& target, std::string* why_not, bool check_cover) {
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
    if (const GameObject* blocker = check_cover ? covering_blocker(target) : nullptr) {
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
