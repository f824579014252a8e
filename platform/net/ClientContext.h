#pragma once

#include "platform/engine/MainThreadQueue.h"
#include "platform/net/HttpClient.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace net {

// What every service client shares: the HTTP client, the game's main-thread queue (every
// result is delivered there) and the folder where clients keep what must outlive a run.
struct ClientContext {
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<engine::MainThreadQueue> queue;
    std::filesystem::path data_dir;

    // The queue of the current engine.
    static ClientContext for_current_engine(std::shared_ptr<HttpClient> http,
                                            std::filesystem::path data_dir);
};

// Runs `done(value)` on the main thread; nothing when `done` is empty. Network callbacks
// capture the queue, never the HTTP client: a client released on its own network thread could
// not stop that thread.
template <class Callback, class Value>
void deliver_on(const std::shared_ptr<engine::MainThreadQueue>& queue, Callback done, Value value) {
    if (!done) {
        return;
    }
    queue->post(
        [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); });
}

} // namespace net
