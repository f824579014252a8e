#pragma once

#include "platform/engine/Event.h"

#include <utility>
#include <vector>

namespace ui {

// The listeners a view added to another component's events, taken back together by stop()
// from the view's on_destroy, so that no event calls into a destroyed view. stop() runs there
// and not in a destructor: when a scene goes every on_destroy runs before any object is freed,
// while the order in which the components themselves are freed is not fixed.
class Listening {
public:
    Listening() = default;
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

    void listen(engine::Event& event, engine::Event::Listener listener) {
        tokens_.emplace_back(&event, event.add(std::move(listener)));
    }
    void stop() {
        for (auto& [event, token] : tokens_) {
            event->remove(token);
        }
        tokens_.clear();
    }

private:
    std::vector<std::pair<engine::Event*, int>> tokens_;
};

} // namespace ui
