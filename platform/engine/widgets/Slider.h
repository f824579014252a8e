#pragma once

#include "platform/engine/Component.h"

#include <functional>
#include <vector>

namespace engine {

// A value between min and max, whole numbers when asked; listeners hear every change.
class Slider : public Component {
public:
    bool interactable = true;
    float min_value = 0.0F;
    float max_value = 1.0F;
    bool whole_numbers = false;

    float value() const { return value_; }
    void set_value(float value, bool notify = true);
    void add_listener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }

private:
    float value_ = 0.0F;
    std::vector<std::function<void(float)>> listeners_;
};

} // namespace engine
