/*
 * Writes moments as fixed-width UTC text and reads such text back to the same second. Writing the
 * current time first adds a process-wide offset to the system clock; shift_clock changes that
 * offset, while time_text and parse_time_text do not look at it.
 */
#include "player/TimeText.h"

#include <charconv>
#include <fmt/format.h>

namespace player {

namespace {

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> read_number(std::string_view text, std::size_t pos, std::size_t digits) {
    if (pos + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    // Signs and blanks are refused as well, so "07" gives 7 but "+7" gives nothing.
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::string time_text(Instant when) {
    using namespace std::chrono;
    // Flooring rounds towards the past, so the clock part is not negative even before 1970: one
    // second before the epoch gives 12/31/1969 23:59:59.
    const auto day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{when - day};
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

namespace {
std::chrono::seconds clock_offset{0};
} // namespace

void shift_clock(std::chrono::seconds offset) {
    // Offsets add up: two shifts of 2 seconds move the clock by 4.
    clock_offset += offset;
}

std::string time_text_now() {
    return time_text(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) +
                     clock_offset);
}

std::optional<Instant> parse_time_text(std::string_view text) {
    using namespace std::chrono;
    // "MM/dd/yyyy HH:mm:ss"
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    auto month = read_number(text, 0, 2);
    auto day = read_number(text, 3, 2);
    auto yr = read_number(text, 6, 4);
    auto hour = read_number(text, 11, 2);
    auto minute = read_number(text, 14, 2);
    auto second = read_number(text, 17, 2);
    if (!month || !day || !yr || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return std::nullopt;
    }
    const year_month_day date{year{*yr}, std::chrono::month{static_cast<unsigned>(*month)},
                              std::chrono::day{static_cast<unsigned>(*day)}};
    // The ranges of month and day are settled here, leap years included: 02/29/2024 passes,
    // 02/29/2023 does not.
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days{date} + hours{*hour} + minutes{*minute} + seconds{*second};
}

} // namespace player
