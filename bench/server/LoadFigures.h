#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace server_bench {

using Clock = std::chrono::steady_clock;

inline double micros_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A rate over a measured window and the spread of the latencies behind it.
struct Figures {
    double per_second = 0;
    double median_us = 0;
    double p99_us = 0;
};

inline double percentile(std::vector<double>& sorted, double q) {
    if (sorted.empty()) {
        return 0;
    }
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
}

// `count` events in `seconds`, with the latencies of (some of) them.
inline Figures figures(double count, double seconds, std::vector<double> latencies_us) {
    std::sort(latencies_us.begin(), latencies_us.end());
    return {count / seconds, percentile(latencies_us, 0.5), percentile(latencies_us, 0.99)};
}

} // namespace server_bench
