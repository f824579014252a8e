/*
 * Writes the refusal and knows it again by the same opening words, so changing them changes both
 * sides together.
 */
#include "platform/protocol/NoLivesRefusal.h"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>

namespace protocol {

namespace {

constexpr std::string_view lead = "No lives left";

} // namespace

std::string NoLivesRefusal::text(std::chrono::milliseconds wait) {
    // 61001 ms rounds up to 62 s, shown as 1:02.
    const auto seconds = (std::max<std::int64_t>(wait.count(), 0) + 999) / 1000;
    return fmt::format("{}: back in {}:{:02}.", lead, seconds / 60, seconds % 60);
}

bool NoLivesRefusal::is(const std::string& reason) {
    return reason.starts_with(lead);
}

} // namespace protocol
