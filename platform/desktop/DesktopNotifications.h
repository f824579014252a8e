#pragma once

#include "platform/engine/Result.h"
#include "platform/services/LocalNotifications.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

// The programs that keep notifications for after the game closes (found on PATH).
struct NotificationTimerTools {
    std::string run = "systemd-run";
    std::string control = "systemctl";
};

// Notifications on the Linux desktop, shown through the freedesktop notification service
// (org.freedesktop.Notifications) on the user's session bus. A worker thread keeps the
// scheduled ones and shows each when its time comes, while the game runs (in the background
// too). Where there is no bus or no notification service, `warn` hears it once, and nothing
// else happens: the game goes on.
//
// When the game closes, the notifications still to come are handed to systemd user timers
// (systemd-run, which at the time shows them with busctl through the same service), so that a
// refill is announced with the game closed; the next cancel_all stops those timers too.
//
// `warn` is called from the worker thread; the application posts it to the main thread.
class DesktopNotifications final : public services::LocalNotifications {
public:
    using Warn = std::function<void(const std::string&)>;

    using TimerTools = NotificationTimerTools;
    static constexpr const char* timer_unit_prefix = "quorvel-notification-";

    // `bus_address` empty: the user's session bus ($DBUS_SESSION_BUS_ADDRESS or
    // $XDG_RUNTIME_DIR/bus).
    DesktopNotifications(std::string app_name, Warn warn, std::string bus_address = {},
                         TimerTools tools = {});
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void register_channel(const services::NotificationChannel& channel) override;
    void schedule(const services::ScheduledNotification& notification) override;
    void cancel_all() override;
    std::vector<services::ScheduledNotification> pending() const override;

    // The game is closing: hands every notification still to come to a user timer of its own.
    // The error names the ones that could not be kept (no user service manager, say).
    engine::Result<void> keep_for_after_close();

private:
    void run();
    engine::Result<void> probe() const;
    engine::Result<void> show(const services::ScheduledNotification& notification,
                              const services::NotificationChannel& channel) const;
    void warn_once(const std::string& why);

    const std::string app_name_;
    const Warn warn_;
    const std::string bus_address_;
    const TimerTools tools_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, services::NotificationChannel> channels_;
    std::vector<services::ScheduledNotification> pending_; // soonest first
    bool stopping_ = false;
    bool warned_ = false;
    std::thread worker_;
};

} // namespace desktop
