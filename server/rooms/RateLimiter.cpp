/*
 * Refills the bucket by the time since the last call, then tries to take one whole token.
 */
#include "server/rooms/RateLimiter.h"

#include <algorithm>

namespace rooms {

// With a burst below 1 the bucket could never hold a whole token.
RateLimiter::RateLimiter(double rate, double burst)
    : rate_(rate), burst_(std::max(burst, 1.0)), tokens_(burst_), last_(Clock::now()) {}

bool RateLimiter::try_take(Clock::time_point now) {
    const std::chrono::duration<double> elapsed = now - last_;
    last_ = now;
    tokens_ = std::min(burst_, tokens_ + elapsed.count() * rate_);
    if (tokens_ < 1.0) {
        return false;
    }
    tokens_ -= 1.0;
    return true;
}

} // namespace rooms
