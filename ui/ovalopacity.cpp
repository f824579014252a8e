/*
 * Drives the image's alpha from the time since enabling, starting from zero at each enable.
 */
#include "ui/ovalopacity.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Image.h"

#include <algorithm>

namespace ui {

void ovalopacity::set_alpha(float a) {
    if (auto* image = game_object().get_component<engine::Image>()) {
        image->color.a = image->sprite.empty() ? 0.0F : a;
    }
}

void ovalopacity::on_enable() {
    elapsed_ = 0.0F;
    set_alpha(0.0F);
}

void ovalopacity::update() {
    elapsed_ += engine::Time::delta_time();
    // With a duration of 0.33, 0.165 seconds gives alpha 0.5; past the end the clamp holds 1.
    set_alpha(std::clamp(elapsed_ / duration, 0.0F, 1.0F));
}

void ovalopacity::on_disable() {
    set_alpha(0.0F);
}

} // namespace ui
