/*
 * Turns the two date texts of a request into a checked range of UTC days, and gives that range as
 * texts, milliseconds or a list of days. The constructor is private and parse checks before
 * calling it, so the other methods can rely on a range that is in order and not too long.
 */
#include "server/dashboard/DateRange.h"

#include <charconv>
#include <fmt/format.h>
#include <optional>

namespace server {

namespace {

using namespace std::chrono;

// Reads exactly count characters; the caller must have made sure that they exist, as day_of does
// with its length check.
std::optional<int> digits(const std::string& text, std::size_t at, std::size_t count) {
    int value = 0;
    const char* first = text.data() + at;
    auto [end, ec] = std::from_chars(first, first + count, value);
    if (ec != std::errc{} || end != first + count) {
        return std::nullopt;
    }
    return value;
}

std::optional<sys_days> day_of(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    auto y = digits(text, 0, 4);
    auto m = digits(text, 5, 2);
    auto d = digits(text, 8, 2);
    if (!y || !m || !d) {
        return std::nullopt;
    }
    year_month_day date{year(*y), month(static_cast<unsigned>(*m)), day(static_cast<unsigned>(*d))};
    // Refuses dates that are well formed but not in the calendar, such as 2023-02-29.
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days(date);
}

std::string text_of(sys_days day) {
    year_month_day date(day);
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

// Only empty text takes the fallback; a malformed date is an error that starts with `what`.
engine::Result<sys_days> day_or(const std::string& text, sys_days fallback, const char* what) {
    if (text.empty()) {
        return fallback;
    }
    auto day = day_of(text);
    if (!day) {
        return engine::Error{fmt::format("{} must be a date written YYYY-MM-DD", what)};
    }
    return *day;
}

} // namespace

DateRange::DateRange(std::chrono::sys_days first, std::chrono::sys_days last)
    : first_(first), last_(last), from_(text_of(first)), to_(text_of(last)) {}

engine::Result<DateRange> DateRange::parse(const std::string& from, const std::string& to,
                                           std::int64_t now_ms) {
    auto today = std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(now_ms)));
    // The end comes first because the default start is counted back from it.
    auto last = day_or(to, today, "the end of the range");
    if (!last) {
        return engine::Error{last.error()};
    }
    // Both ends count, hence the minus one: an end of 2024-03-30 gives a start of 2024-03-01,
    // which is 30 days.
    auto first =
        day_or(from, *last - std::chrono::days(default_days - 1), "the start of the range");
    if (!first) {
        return engine::Error{first.error()};
    }
    if (*first > *last) {
        return engine::Error{"the start of the range is after its end"};
    }
    // The same day twice is a range of 1, and 366 lets a whole leap year through.
    if ((*last - *first).count() + 1 > max_days) {
        return engine::Error{fmt::format("a range covers at most {} days", max_days)};
    }
    return DateRange(*first, *last);
}

std::int64_t DateRange::begin_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(first_.time_since_epoch()).count();
}

// Midnight after the last day, so comparisons must use "less than".
std::int64_t DateRange::end_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               (last_ + std::chrono::days(1)).time_since_epoch())
        .count();
}

std::vector<std::string> DateRange::days() const {
    std::vector<std::string> out;
    for (auto day = first_; day <= last_; day += std::chrono::days(1)) {
        out.push_back(text_of(day));
    }
    return out;
}

} // namespace server
