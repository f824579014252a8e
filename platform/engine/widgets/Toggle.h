#pragma once

#include "platform/engine/Component.h"

#include <functional>
#include <vector>

namespace engine {

// An on/off switch; a press flips it and tells the listeners the new value.
class Toggle : public Component {
public:
    bool interactable = true;

    bool is_on() const { return is_on_; }
    // Sets the value; listeners hear of it unless `notify` is false.
    void set_is_on(bool value, bool notify = true);
    void add_listener(std::function<void(bool)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void remove_all_listeners() { listeners_.clear(); }

private:
    bool is_on_ = false;
    std::vector<std::function<void(bool)>> listeners_;
};

} // namespace engine
