#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {

// Limits how often one client may fetch: at most `limit` fetches in any window of
// `window_ms`. A refused fetch learns the time at which the oldest counted fetch leaves the
// window, which is when it may fetch again.
class FetchThrottle {
public:
    FetchThrottle(int limit, std::int64_t window_ms) : limit_(limit), window_ms_(window_ms) {}

    // Counts a fetch at `now_ms`, or returns the throttle end when it is refused.
    std::optional<std::int64_t> admit(const std::string& client, std::int64_t now_ms);

private:
    void forget_idle(std::int64_t now_ms);

    int limit_;
    std::int64_t window_ms_;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::int64_t>> recent_;
};

} // namespace server
