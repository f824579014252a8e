#pragma once

#include <chrono>

namespace rooms {

// A token bucket: `rate` tokens a second up to `burst`. Each frame takes one.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst);
    bool try_take(Clock::time_point now = Clock::now());

private:
    double rate_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

} // namespace rooms
