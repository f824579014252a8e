/*
 * Assembles scene objects in code: node() creates an object and sets its rectangle, and button(),
 * label(), panel() and screen() start from it and add their widgets. Each function returns the new
 * object, so a caller can adjust it further, as button() does with the box of the label it makes.
 * Texts passed through label() are translated on creation, so callers hand over the untranslated
 * term.
 */
#include "ui/SceneKit.h"

#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Camera.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "ui/disableaudiolist.h"

#include <algorithm>

namespace ui::kit {

using engine::GameObject;

namespace {

// Room left between a button's edge and its label.
constexpr float label_margin = 20.0F;

} // namespace

GameObject* node(GameObject* parent, const std::string& name, engine::Vec2 position,
                 engine::Vec2 size) {
    GameObject* o = GameObject::create(name, parent);
    o->rect().position = position;
    o->rect().size = size;
    return o;
}

GameObject* button(GameObject* parent, const std::string& name, std::function<void()> on_click,
                   engine::Vec2 position, engine::Vec2 size, const std::string& text) {
    GameObject* o = node(parent, name, position, size);
    o->add_component<engine::Image>().sprite = "button";
    auto& b = o->add_component<engine::Button>();
    // An empty function adds no listener, so a caller can make the button first and attach its
    // action later.
    if (on_click) {
        b.add_listener(std::move(on_click));
    }
    // With the default width of 220 the label's box becomes 180 wide; a button narrower than 40
    // gives 0 instead of a negative width. An empty text makes no child object.
    if (!text.empty()) {
        // The label's box is the button's, less a margin each side: a longer text (a language
        // with longer words) is drawn smaller to stay on the button.
        label(o, "label", text)->rect().size.x = std::max(size.x - 2.0F * label_margin, 0.0F);
    }
    return o;
}

GameObject* label(GameObject* parent, const std::string& name, const std::string& text,
                  engine::Vec2 position) {
    GameObject* o = node(parent, name, position, {600.0F, 80.0F});
    // Every screen's fixed texts are terms of the language tables.
    o->add_component<engine::Text>(services::translate(text));
    return o;
}

GameObject* panel(GameObject* parent, const std::string& name, bool active,
                  const std::vector<std::string>& animator_states, engine::Vec2 size) {
    GameObject* o = node(parent, name, {}, size);
    auto& image = o->add_component<engine::Image>();
    image.sprite = "panel";
    image.color = {1.0F, 1.0F, 1.0F, 0.92F};
    o->add_component<engine::InputBlocker>();
    auto& clips = o->add_component<engine::Animation>();
    clips.add_clip("ui_in", 0.5F, engine::ClipEffect::appear);
    clips.add_clip("ui_out", 0.5F, engine::ClipEffect::disappear);
    // Without states the panel gets no Animator, so code that looks one up on it must expect none.
    if (!animator_states.empty()) {
        auto& animator = o->add_component<engine::Animator>();
        for (const auto& s : animator_states) {
            animator.add_state(s);
        }
    }
    o->set_active(active);
    return o;
}

GameObject* sound_holder(GameObject* parent, const std::string& tag) {
    GameObject* holder = GameObject::create(tag, parent);
    holder->set_tag(tag);
    holder->add_component<disableaudiolist>();
    return holder;
}

GameObject* screen(const std::string& canvas_name) {
    // Camera and input dispatcher are made without a parent, beside the canvas; the caller gets
    // back only the canvas, under which it builds the screen.
    GameObject::create("Main Camera")->add_component<engine::Camera>();
    GameObject::create("EventSystem")->add_component<engine::EventSystem>();
    GameObject* canvas = node(nullptr, canvas_name, {}, {1080.0F, 1920.0F});
    canvas->add_component<engine::Canvas>();
    return canvas;
}

} // namespace ui::kit
