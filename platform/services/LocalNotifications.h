#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace services {

enum class NotificationImportance { Low, Default, High };

// A channel groups the notifications of one kind, as the player's system lists them.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

// A notification shown to the player at a set time, the game running or not.
struct ScheduledNotification {
    std::string channel_id;
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fire_time;
};

// Notifications the game schedules for later on the player's system.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void register_channel(const NotificationChannel& channel) = 0;
    // Schedules one notification; one whose time has passed is shown at once.
    virtual void schedule(const ScheduledNotification& notification) = 0;
    // Cancels every notification of this game not shown yet.
    virtual void cancel_all() = 0;
    // The notifications scheduled and not shown yet, soonest first.
    virtual std::vector<ScheduledNotification> pending() const = 0;
};

} // namespace services
