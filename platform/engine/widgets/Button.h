#pragma once

#include "platform/engine/Component.h"

#include <functional>
#include <vector>

namespace engine {

// A pressable widget. `enabled` (the component's) decides whether it reacts at all;
// `interactable` is its own pressable state. Presses reach it through Input::tap.
class Button : public Component {
public:
    bool interactable = true;

    void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void remove_all_listeners() { listeners_.clear(); }
    std::size_t listener_count() const { return listeners_.size(); }
    // Runs the listeners as a press would, whatever the state.
    void click();

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace engine
