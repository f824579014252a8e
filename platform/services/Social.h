#pragma once

#include <functional>

namespace services {

// The social service the game starts at launch: initialised once, it records the app's
// activations. The visibility callback tells the game when the service's own screens cover it
// (false) and when they are gone again (true).
class Social {
public:
    using InitComplete = std::function<void()>;
    using Visibility = std::function<void(bool game_shown)>;

    virtual ~Social() = default;
    virtual bool is_initialized() const = 0;
    // Starts the service; `on_init` runs on the main thread once it has started or failed to.
    virtual void init(InitComplete on_init, Visibility on_visibility) = 0;
    virtual void activate_app() = 0;
};

} // namespace services
