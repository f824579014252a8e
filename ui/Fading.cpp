/*
 * Moves one opacity value a little each frame and repaints the overlay image from it; awake has to
 * run first, because it finds or adds that image and paint does nothing without one.
 */
#include "ui/Fading.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Image.h"

#include <algorithm>

namespace ui {

void Fading::awake() {
    overlay_ = game_object().get_component<engine::Image>();
    if (!overlay_) {
        overlay_ = &game_object().add_component<engine::Image>();
    }
    // The fade never catches a press.
    overlay_->raycast_target = false;
    paint();
}

void Fading::update() {
    // At speed 0.8 and direction -1, a step of 0.5 s takes alpha from 1.0 to 0.6; the clamp lets
    // it rest at either end.
    alpha = std::clamp(alpha + fadeSpeed * static_cast<float>(fadeDir) * engine::Time::delta_time(),
                       0.0F, 1.0F);
    paint();
}

float Fading::BeginFade(int direction) {
    fadeDir = direction;
    return fadeSpeed;
}

void Fading::change_skin_flash(float speed) {
    flashing_ = true;
    alpha = 1.0F;
    fadeDir = -1;
    fadeSpeed = speed;
    paint();
}

void Fading::paint() {
    if (!overlay_) {
        return;
    }
    overlay_->sprite = flashing_ ? skin_change_texture : fadeOutTexture;
    engine::Color c = flashing_ ? flash_color : fade_color;
    c.a = alpha;
    overlay_->color = c;
}

} // namespace ui
