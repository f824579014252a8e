#pragma once

#include "platform/engine/Result.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// The days (UTC, both ends included) the operator's figures cover. Every figure's query is
// bounded by it, so the range itself is bounded: at most `max_days` days.
class DateRange {
public:
    static constexpr int max_days = 366;
    static constexpr int default_days = 30;

    // "YYYY-MM-DD" texts; an empty `to` is today, an empty `from` the `default_days` days
    // ending at `to`. Refused: a text that is not a real date, `from` after `to`, a range
    // longer than `max_days`.
    static engine::Result<DateRange> parse(const std::string& from, const std::string& to,
                                           std::int64_t now_ms);

    const std::string& from() const { return from_; }
    const std::string& to() const { return to_; }
    // Milliseconds since the epoch: the start of `from` and the end of `to` (excluded).
    std::int64_t begin_ms() const;
    std::int64_t end_ms() const;
    // Every day of the range, in order.
    std::vector<std::string> days() const;

private:
    DateRange(std::chrono::sys_days first, std::chrono::sys_days last);

    std::chrono::sys_days first_, last_;
    std::string from_, to_;
};

} // namespace server
