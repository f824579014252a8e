#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace server {

// Milliseconds since the Unix epoch. Services take a clock so that tests can move time on
// (token expiry, fetch throttling) without waiting.
using Clock = std::function<std::int64_t()>;

inline std::int64_t system_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace server
