/*
 * Plays a short shrink on each press, always measured from the scale recorded in start(), so quick
 * presses do not add up: a second one gives half the start scale again, not a quarter.
 */
#include "ui/ClickButtonHandler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

namespace ui {

ClickButtonHandler::~ClickButtonHandler() {
    *alive_ = false;
}

void ClickButtonHandler::start() {
    start_scale_ = game_object().rect().scale;
    started_ = true;
    if (auto* button = game_object().get_component<engine::Button>()) {
        button->add_listener([this, alive = alive_] {
            if (*alive) {
                pressed();
            }
        });
    }
}

void ClickButtonHandler::pressed() {
    if (!started_) {
        return;
    }
    engine::GameObject* self = &game_object();
    self->rect().scale = start_scale_ * 0.5F;
    engine::Vec2 back = start_scale_;
    // The callback holds copies of the object pointer and scale, not this handler.
    engine::Engine::current().schedule(self, 0.1, [self, back] { self->rect().scale = back; });
}

} // namespace ui
