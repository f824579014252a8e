#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/MainThreadQueue.h"

#include <chrono>
#include <functional>
#include <thread>

namespace quorvel_test {

// Frames of 1/60 s, each followed by a pause of `pace`, until `done` holds after a frame;
// false once `limit` has passed. With a pace of 16 ms the game's timers run at about real
// time; with 1 ms the frames only wait for answers from a server.
inline bool step_until(engine::Engine& engine, const std::function<bool()>& done,
                       std::chrono::milliseconds limit, std::chrono::milliseconds pace) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        engine.step_frame(1.0 / 60.0);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(pace);
    }
    return false;
}

// Runs what other threads posted to the main-thread queue, without stepping frames, until
// `done` holds; false once `limit` has passed.
inline bool pump_until(engine::MainThreadQueue& queue, const std::function<bool()>& done,
                       std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        queue.run_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace quorvel_test
