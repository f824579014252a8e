/*
 * Counts down to the refill of online lives as a small state machine over a LivesStore. Init,
 * SetTimeAfterBackToTheGame or FollowServer sets the timer and leaves the state none; StartCounter
 * takes off the first second, and each Tick stores the timer, then either refills or takes off the
 * next one. The store holds a counter and a time of writing, and the two only make sense together:
 * what is left is the counter less the time passed since. The class changes its own copy of the
 * lives, so callers must update the player's.
 */
#include "online/MPLivesManager.h"

#include "platform/engine/Log.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Services.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fmt/format.h>
#include <iomanip>
#include <sstream>

namespace online {

namespace {

constexpr const char* exit_time_format = "%Y-%m-%d %H:%M:%S";

// A signed span as [-]hh:mm:ss, for the log.
std::string span_text(double seconds) {
    // The sign comes from the unrounded value and the digits from the rounded size: -75.4 gives
    // "-00:01:15".
    const auto whole = static_cast<long long>(std::llround(std::fabs(seconds)));
    return fmt::format("{}{:02}:{:02}:{:02}", seconds < 0 ? "-" : "", whole / 3600, whole / 60 % 60,
                       whole % 60);
}

} // namespace

MPLivesManager::MPLivesManager(LivesStore& store, float timerPerLife)
    : store_(store), timerPerLife_(timerPerLife) {}

void MPLivesManager::OnAppStart() const {
    engine::Log::info(fmt::format("Timer on app start {0}", store_.counter()));
}

bool MPLivesManager::Init(int playerLives, Clock::time_point now) {
    // A running countdown is kept as it is, and the lives passed in are ignored; to have the
    // stored one read again, the state must first be set to none.
    if (counting()) {
        return true;
    }
    lives_ = playerLives;
    if (lives_ > 0) {
        return false;
    }
    const float stored = store_.counter();
    engine::Log::info(fmt::format("Stored lives counter {0}", stored));
    // A stored counter above zero is an unfinished countdown, so it is resumed and not started
    // over. Zero or less means none was pending, and a full one begins.
    if (stored > 0.0F) {
        return SetTimeAfterBackToTheGame(now);
    }
    store_.set_counter(timerPerLife_);
    currentTimer_ = timerPerLife_;
    lifeState_ = LifeState::inRestore;
    return true;
}

bool MPLivesManager::SetTimeAfterBackToTheGame(Clock::time_point now) {
    const std::string stored_exit = store_.exit_time();
    // With no stored time the exit counts as now, so the difference is 0 and the stored counter is
    // taken whole.
    Clock::time_point exit = now;
    if (!stored_exit.empty()) {
        auto parsed = ParseExitTime(stored_exit);
        if (!parsed) {
            engine::Log::warning("Unreadable ExitGameTime '" + stored_exit + "': no countdown");
            return false;
        }
        exit = *parsed;
    }
    // Normally negative, as the exit lies in the past: a counter of 300 left 120 s ago gives 300 -
    // 120 = 180. After 400 s it gives -100, which is left below zero so that the next Tick
    // refills.
    const double difference = std::chrono::duration<double>(exit - now).count();
    currentTimer_ = store_.counter() + static_cast<float>(difference);
    // For example, a counter of 500 with an exit time 200 s ahead would give 700 and is cut to
    // 600.
    if (difference > 0) {
        // The clock went back since the pause: the countdown may not grow past a full one.
        currentTimer_ = std::min(currentTimer_, timerPerLife_);
        lifeState_ = LifeState::inRestore;
    } else {
        // No pause stored (the app ended without one) counts as resumed, too: a stored counter
        // must run down rather than stay shown and still.
        lifeState_ = LifeState::Restored;
    }
    engine::Log::info("Start counter from after back");
    engine::Log::info(
        fmt::format("TimeSpan {0}, Back to game time: {1}, exit game time {2}, Total Secunds {3}",
                    span_text(difference), FormatExitTime(now), FormatExitTime(exit), difference));
    return true;
}

void MPLivesManager::FollowServer(int playerLives, float secondsLeft) {
    if (counting()) {
        return;
    }
    lives_ = playerLives;
    // The routine counts a second down before its first wait, and refills once below zero.
    currentTimer_ = std::clamp(secondsLeft, 0.0F, timerPerLife_);
    store_.set_counter(currentTimer_);
    lifeState_ = LifeState::inRestore;
    engine::Log::info(fmt::format("Lives counter from the server: {0:.0f} s", currentTimer_));
}

// Zeroing the store matters as much as the state: a counter left above zero would be resumed by
// the next Init at no lives.
void MPLivesManager::EndCountdown() {
    currentTimer_ = 0.0F;
    lifeState_ = LifeState::none;
    store_.set_counter(0.0F);
}

void MPLivesManager::StartCounter() {
    engine::Log::info("Start life counter");
    if (counting()) {
        BeginSecond();
    }
}

bool MPLivesManager::Tick() {
    if (!counting()) {
        return false;
    }
    // Stored before the second is taken off, so the store holds the value that has just been
    // shown. From 2 s, StartCounter leaves 1, two ticks bring it to 0 and -1, and the third
    // refills.
    store_.set_counter(currentTimer_);
    // Lives below zero (a loss taken at zero) refill as well; waiting for exactly zero would
    // count forever.
    if (lives_ <= 0 && currentTimer_ < 0.0F) {
        currentTimer_ = 0.0F;
        lifeState_ = LifeState::none;
        // Overwrites the negative value stored just above, and marks the countdown as finished for
        // the next Init.
        store_.set_counter(0.0F);
        lives_ = Refilled(lives_);
        engine::Log::info("Lives restore");
        return true;
    }
    BeginSecond();
    return false;
}

int MPLivesManager::Refilled(int lives) {
    // A debt is dropped before the refill is added: -1 and 0 both give 5, while 2 gives 7.
    return std::max(lives, 0) + LivesPerRefill;
}

void MPLivesManager::RemoveLife(int& lives, Clock::time_point now) {
    if (lives <= 0) {
        return;
    }
    --lives;
    engine::Log::info("Life reduce");
    // Only the loss of the last life starts a countdown; at 3 lives, one goes and the timer is
    // untouched.
    if (lives == 0) {
        Init(lives, now);
    }
}

void MPLivesManager::LifeFromVideo() {
    EndCountdown();
    ++lives_;
}

void MPLivesManager::KeepStoredOnly() {
    // The timer and the store keep their values. With the state none and a stored counter above
    // zero, OnApplicationPause then takes the branch that reads the store without writing to it.
    lifeState_ = LifeState::none;
}

// A countdown kept only in the store: its counter and the time it was written already say when
// the refill comes, so a pause must not stamp them again (that would add the time since).
std::optional<float> MPLivesManager::kept_remaining(Clock::time_point now) const {
    const auto written = ParseExitTime(store_.exit_time());
    if (!written) {
        return std::nullopt;
    }
    // A counter of 600 written 100 s ago leaves 500 to announce; one written 700 s ago has run out
    // and gives nothing.
    const float passed = std::chrono::duration<float>(now - *written).count();
    const float remaining = store_.counter() - passed;
    engine::Log::info(
        fmt::format("Lives counter {0} kept since {1}", store_.counter(), store_.exit_time()));
    if (remaining > 0.0F) {
        return remaining;
    }
    return std::nullopt;
}

void MPLivesManager::OnCloseLivesPanel() {
    store_.set_counter(currentTimer_);
}

std::optional<float> MPLivesManager::OnApplicationPause(Clock::time_point now) {
    // Must come before the writes below, which would put this object's timer and a new time over a
    // countdown that lives in the store alone.
    if (!counting() && store_.counter() > 0.0F) {
        return kept_remaining(now);
    }
    store_.set_counter(currentTimer_);
    const std::string time = FormatExitTime(now);
    store_.set_exit_time(time);
    engine::Log::info(fmt::format("Lives counter {0} kept at {1}", currentTimer_, time));
    if (currentTimer_ > 0.0F) {
        return currentTimer_;
    }
    return std::nullopt;
}

void MPLivesManager::SetAndroidNotification(float afterSec, Clock::time_point now) {
    services::LocalNotifications* notifications = services::Services::local_notifications();
    if (!notifications) {
        engine::Log::info("No notification service: the refill is not announced");
        return;
    }
    // Cancelled first, so that repeated pauses leave one refill notification and not one for each
    // pause. The channel is registered before it is used, as Android drops notifications on an
    // unknown channel.
    notifications->cancel_all();
    notifications->register_channel({NotificationChannelId, "Default Channel",
                                     "Multiplayer Notification",
                                     services::NotificationImportance::High});
    // A negative wait is raised to 0, and the fractional seconds are cast to the clock's own
    // duration so that the sum is one of its time points.
    const auto after = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(afterSec, 0.0F)));
    notifications->schedule({NotificationChannelId, "Your ❤️ is refilled.",
                             "Your friends are playing! Play Now!", now + after});
}

std::string MPLivesManager::TimerCounter(float seconds) {
    // Whole seconds first, so that 59.6 reads 01:00 and not 00:60.
    const long whole = std::max(0L, std::lround(seconds));
    // Minutes are not wrapped into hours: 3600 s reads "60:00".
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

std::string MPLivesManager::FormatExitTime(Clock::time_point time) {
    const std::time_t t = Clock::to_time_t(time);
    std::tm utc{};
    // Written in UTC, so that a change of time zone or summer time between pause and return does
    // not alter the countdown. Fractions of a second are lost.
    gmtime_r(&t, &utc);
    std::ostringstream out;
    out << std::put_time(&utc, exit_time_format);
    return out.str();
}

std::optional<MPLivesManager::Clock::time_point>
MPLivesManager::ParseExitTime(const std::string& text) {
    std::tm utc{};
    std::istringstream in(text);
    in >> std::get_time(&utc, exit_time_format);
    // Text left over after the seconds makes the whole value unreadable, as does an empty string.
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) {
        return std::nullopt;
    }
    // timegm reads the fields as UTC, the inverse of gmtime_r; mktime would take them as local
    // time and shift the result by the zone's offset.
    return Clock::from_time_t(timegm(&utc));
}

} // namespace online
