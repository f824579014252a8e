#pragma once

#include <cstdint>
#include <optional>

namespace protocol {

// The lives of an online record as the server holds them: a lost match costs one, and five
// come back at once a full countdown (TimerPerLife) after the last one was lost. The record
// keeps only the lives and the server's time of the last loss ("LivesLostAt", ms since the
// epoch); the lives a player has now follow from those and the server's clock alone, so no
// device's clock and no data folder has a say. Lives are never above five.
struct LivesRefill {
    static constexpr std::int32_t FullLives = 5;
    // A full countdown: ten minutes.
    static constexpr std::int64_t TimerPerLifeMs = 600'000;
    // The record's key beside "Lives".
    static constexpr const char* LostAtKey = "LivesLostAt";

    // The lives at `now_ms`. Lives above five count as five, below zero as zero. With none,
    // the refill has come once a full countdown has passed since `lost_at_ms`; a record with
    // no time of loss (stored before the server kept one) has waited long enough. A loss time
    // ahead of the clock counts as a loss now (the clock stepped back: never a longer wait than
    // a full countdown from the clock's point of view), and one more than a full countdown
    // ahead is no time this server wrote and counts as long past.
    static std::int32_t lives_at(std::int32_t stored, std::optional<std::int64_t> lost_at_ms,
                                 std::int64_t now_ms);
    // Milliseconds until the refill at `now_ms`, 0 when the player has lives (or the refill is
    // due).
    static std::int64_t refill_in_ms(std::int32_t stored, std::optional<std::int64_t> lost_at_ms,
                                     std::int64_t now_ms);
};

} // namespace protocol
