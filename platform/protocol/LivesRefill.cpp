/*
 * Works out a record's lives and the wait for their refill from the stored count, the time of the
 * last loss and the given clock alone.
 */
#include "platform/protocol/LivesRefill.h"

#include <algorithm>

namespace protocol {

namespace {

// When the refill of a record with no lives comes, or nothing when it has come already.
std::optional<std::int64_t> refill_due(std::optional<std::int64_t> lost_at_ms,
                                       std::int64_t now_ms) {
    if (!lost_at_ms || *lost_at_ms > now_ms + LivesRefill::TimerPerLifeMs) {
        return std::nullopt;
    }
    // With a loss at 1,000,000 and now at 1,250,000, due is 1,600,000 and 350,000 ms remain. A
    // loss at 1,300,000 seen at 1,000,000 counts from now, a wait of 600,000.
    const std::int64_t due = std::min(*lost_at_ms, now_ms) + LivesRefill::TimerPerLifeMs;
    if (now_ms >= due) {
        return std::nullopt;
    }
    return due;
}

} // namespace

std::int32_t LivesRefill::lives_at(std::int32_t stored, std::optional<std::int64_t> lost_at_ms,
                                   std::int64_t now_ms) {
    if (stored > 0) {
        return std::min(stored, FullLives);
    }
    return refill_due(lost_at_ms, now_ms) ? 0 : FullLives;
}

std::int64_t LivesRefill::refill_in_ms(std::int32_t stored, std::optional<std::int64_t> lost_at_ms,
                                       std::int64_t now_ms) {
    if (stored > 0) {
        return 0;
    }
    const auto due = refill_due(lost_at_ms, now_ms);
    return due ? *due - now_ms : 0;
}

} // namespace protocol
