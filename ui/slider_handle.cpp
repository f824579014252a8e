/*
 * Places a slider's fill and handle from its current value on each frame.
 */
#include "ui/slider_handle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Slider.h"

#include <algorithm>

namespace ui {

float slider_handle::share(const engine::Slider& slider) {
    float range = slider.max_value - slider.min_value;
    // An empty or reversed range gives 0 instead of a division by zero.
    if (range <= 0.0F) {
        return 0.0F;
    }
    return std::clamp((slider.value() - slider.min_value) / range, 0.0F, 1.0F);
}

void slider_handle::update() {
    auto* slider = game_object().get_component<engine::Slider>();
    if (!slider) {
        return;
    }
    float t = share(*slider);
    float width = game_object().rect().size.x;
    if (fill) {
        fill->fill_amount = t;
    }
    if (handle) {
        // Measured from the middle: at width 400, a share of 0.75 gives x 100.
        handle->rect().position.x = (t - 0.5F) * width;
    }
}

} // namespace ui
