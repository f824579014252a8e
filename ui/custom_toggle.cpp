/*
 * Keeps the image in step with the toggle through a listener. The listener ignores its argument,
 * since switch_VALUE reads the toggle itself.
 */
#include "ui/custom_toggle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Toggle.h"

namespace ui {

void custom_toggle::start() {
    if (auto* toggle = game_object().get_component<engine::Toggle>()) {
        toggle->add_listener([this](bool) { switch_VALUE(); });
    }
    // Sets the picture for the initial state, before any change event.
    switch_VALUE();
}

void custom_toggle::switch_VALUE() {
    auto* toggle = game_object().get_component<engine::Toggle>();
    auto* image = game_object().get_component<engine::Image>();
    if (toggle && image) {
        image->sprite = toggle->is_on() ? ON : OFF;
    }
}

} // namespace ui
