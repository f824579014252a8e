/*
 * Limits a new slider value to its range, rounds it if asked, and calls listeners only when the
 * stored value changes.
 */
#include "platform/engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::set_value(float value, bool notify) {
    value = std::clamp(value, min_value, max_value);
    if (whole_numbers) {
        value = std::round(value);
    }
    if (value == value_) {
        return;
    }
    value_ = value;
    if (notify) {
        // A copy, so a listener may add another mid-loop.
        auto listeners = listeners_;
        for (auto& l : listeners) {
            l(value);
        }
    }
}

} // namespace engine
