#pragma once

#include "platform/protocol/MatchResult.h"
#include "tests/rooms/WirePeer.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace rooms::test {

// The match results a relay hands on, in order, for the tests that play matches through it.
class RelayedResults {
public:
    void add(MatchResult result) {
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(result));
        changed_.notify_all();
    }
    // Waits for the n-th result (from 1).
    std::optional<MatchResult> nth(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, WirePeer::patience, [&] { return results_.size() >= n; });
        return results_.size() >= n ? std::optional(results_[n - 1]) : std::nullopt;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return results_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MatchResult> results_;
};

} // namespace rooms::test
