#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

// Work posted from other threads (network and service results) to run on the main thread at
// the start of the next frame. Game state is only touched from there.
class MainThreadQueue {
public:
    void post(std::function<void()> task);
    // Runs what was queued before the call; tasks posted while it runs wait for the next frame.
    std::size_t run_pending();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace engine
