#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {

// How many times something may happen in any window of time: `limit` times per `window_ms`.
struct WindowRule {
    int limit;
    std::int64_t window_ms;
};

// The whole seconds to wait until `until_ms`, at least 1: a Retry-After value.
inline std::int64_t retry_after_seconds(std::int64_t until_ms, std::int64_t now_ms) {
    return std::max<std::int64_t>(1, (until_ms - now_ms + 999) / 1000);
}

// Counts events per key (a user, an account's address, a network address) and refuses the
// ones past the rule. A refusal learns the time at which the oldest counted event leaves the
// window, which is when the key may try again. Keys idle for a whole window are forgotten, so
// the memory held is bounded by the keys active in one window.
class WindowLimit {
public:
    explicit WindowLimit(WindowRule rule) : rule_(rule) {}

    // Counts an event at `now_ms`, or returns the end of the refusal when it is refused.
    std::optional<std::int64_t> admit(const std::string& key, std::int64_t now_ms);
    // Whether `key` is refused at `now_ms` (and until when), without counting anything.
    std::optional<std::int64_t> blocked_until(const std::string& key, std::int64_t now_ms);
    // Counts an event whether or not it was allowed (a failed attempt that happened anyway).
    void record(const std::string& key, std::int64_t now_ms);

private:
    std::deque<std::int64_t>& recent(const std::string& key, std::int64_t now_ms);
    void forget_idle(std::int64_t now_ms);

    WindowRule rule_;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::int64_t>> recent_;
};

} // namespace server
