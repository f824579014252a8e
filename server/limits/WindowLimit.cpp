/*
 * Keeps a queue of event times per key, oldest first, and refuses a key while its queue holds the
 * limit. The public methods take the mutex and go through recent, which drops expired times first.
 * Times are dropped from the front only, so callers should pass times that do not go backwards.
 */
#include "server/limits/WindowLimit.h"

namespace server {

std::optional<std::int64_t> WindowLimit::admit(const std::string& key, std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    auto& times = recent(key, now_ms);
    if (static_cast<int>(times.size()) >= rule_.limit) {
        // With a limit of 3 per 60000 ms and events at 1000, 2000 and 3000, a call at 5000 returns
        // 61000. The refused call is not counted.
        return times.front() + rule_.window_ms;
    }
    times.push_back(now_ms);
    return std::nullopt;
}

std::optional<std::int64_t> WindowLimit::blocked_until(const std::string& key,
                                                       std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    auto& times = recent(key, now_ms);
    if (static_cast<int>(times.size()) >= rule_.limit) {
        return times.front() + rule_.window_ms;
    }
    return std::nullopt;
}

void WindowLimit::record(const std::string& key, std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    auto& times = recent(key, now_ms);
    times.push_back(now_ms);
    // Only the newest `limit` times can ever decide a refusal.
    while (static_cast<int>(times.size()) > rule_.limit) {
        times.pop_front();
    }
}

// The times of `key` still inside the window. The caller holds the mutex.
std::deque<std::int64_t>& WindowLimit::recent(const std::string& key, std::int64_t now_ms) {
    // The sweep must come before the reference is taken, as it may erase this key's entry.
    if (recent_.size() > 100000) {
        forget_idle(now_ms);
    }
    auto& times = recent_[key];
    while (!times.empty() && times.front() + rule_.window_ms <= now_ms) {
        times.pop_front();
    }
    return times;
}

void WindowLimit::forget_idle(std::int64_t now_ms) {
    for (auto it = recent_.begin(); it != recent_.end();) {
        // The newest time is last, so once it has expired the rest have too. Empty queues come
        // from lookups that counted nothing.
        bool idle = it->second.empty() || it->second.back() + rule_.window_ms <= now_ms;
        it = idle ? recent_.erase(it) : std::next(it);
    }
}

} // namespace server
