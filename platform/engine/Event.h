#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A no-argument event that components listen to: add returns a token that remove takes back.
// Raising it calls the listeners present when it was raised, in the order they were added; a
// listener may add or remove listeners (itself too) while it runs.
class Event {
public:
    using Listener = std::function<void()>;

    int add(Listener listener) {
        listeners_.emplace_back(next_token_, std::move(listener));
        return next_token_++;
    }
    void remove(int token) {
        std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
    }
    void clear() { listeners_.clear(); }
    std::size_t listener_count() const { return listeners_.size(); }

    void raise() {
        auto snapshot = listeners_;
        for (auto& [token, listener] : snapshot) {
            if (listening(token)) {
                listener();
            }
        }
    }

private:
    bool listening(int token) const {
        return std::any_of(listeners_.begin(), listeners_.end(),
                           [token](const auto& l) { return l.first == token; });
    }

    std::vector<std::pair<int, Listener>> listeners_;
    int next_token_ = 1;
};

} // namespace engine
