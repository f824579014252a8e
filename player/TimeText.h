#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace player {

// How the record writes a moment: UTC as "MM/dd/yyyy HH:mm:ss" (two-digit month, day, hour,
// minute and second, four-digit year, 24-hour clock, no zone). The pattern does not follow the
// device language, so a time written in one language reads back in any other.
using Instant = std::chrono::sys_seconds;

std::string time_text(Instant when);
std::string time_text_now();
// Moves the clock that time_text_now reads by `offset` (scripted flows that need a later save
// than the one before them, within the same second of real time).
void shift_clock(std::chrono::seconds offset);
// The moment a time text names; nothing for text that does not follow the pattern exactly or
// names no real date.
std::optional<Instant> parse_time_text(std::string_view text);

} // namespace player
