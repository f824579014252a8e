/*
 * Logs each scheduled notification and keeps it in a list ordered by fire time, which stays until
 * everything is cancelled. Registered channels only supply the name shown in the log.
 */
#include "platform/headless/HeadlessNotifications.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace headless {

void HeadlessNotifications::register_channel(const services::NotificationChannel& channel) {
    channels_[channel.id] = channel;
}

void HeadlessNotifications::schedule(const services::ScheduledNotification& notification) {
    const double in =
        std::chrono::duration<double>(notification.fire_time - std::chrono::system_clock::now())
            .count();
    // An unregistered channel is no error: the log line then shows its id.
    const auto channel = channels_.find(notification.channel_id);
    // Rounded to whole seconds, so 2.6 logs as 3; a time already past logs as 0.
    engine::Log::info(fmt::format(
        "Notification scheduled in {} s on \"{}\": {} | {}", std::max(0L, std::lround(in)),
        channel == channels_.end() ? notification.channel_id : channel->second.name,
        notification.title, notification.text));
    pending_.push_back(notification);
    // Stable, so notifications with equal fire times keep the order they were scheduled in.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.fire_time < b.fire_time; });
}

void HeadlessNotifications::cancel_all() {
    pending_.clear();
}

std::vector<services::ScheduledNotification> HeadlessNotifications::pending() const {
    return pending_;
}

} // namespace headless
