#include "server/config/FetchThrottle.h"

namespace server {

std::optional<std::int64_t> FetchThrottle::admit(const std::string& client, std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    if (recent_.size() > 100000) {
        forget_idle(now_ms);
    }
    auto& times = recent_[client];
    while (!times.empty() && times.front() + window_ms_ <= now_ms) {
        times.pop_front();
    }
    if (static_cast<int>(times.size()) >= limit_) {
        return times.front() + window_ms_;
    }
    times.push_back(now_ms);
    return std::nullopt;
}

void FetchThrottle::forget_idle(std::int64_t now_ms) {
    for (auto it = recent_.begin(); it != recent_.end();) {
        bool idle = it->second.empty() || it->second.back() + window_ms_ <= now_ms;
        it = idle ? recent_.erase(it) : std::next(it);
    }
}

} // namespace server
