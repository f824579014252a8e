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

// Notifications on the Linux desktop, shown through the freedesktop notification service
// (org.freedesktop.Notifications) on the user's session bus. A worker thread keeps the
// scheduled ones and shows each when its time comes, while the game runs (in the background
// too). Where there is no bus or no notification service, `warn` hears it once, and nothing
// else happens: the game goes on.
//
// `warn` is called from the worker thread; the application posts it to the main thread.
class DesktopNotifications final : public services::LocalNotifications {
public:
    using Warn = std::function<void(const std::string&)>;

    // `bus_address` empty: the user's session bus ($DBUS_SESSION_BUS_ADDRESS or
    // $XDG_RUNTIME_DIR/bus).
    DesktopNotifications(std::string app_name, Warn warn, std::string bus_address = {});
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void register_channel(const services::NotificationChannel& channel) override;
    void schedule(const services::ScheduledNotification& notification) override;
    void cancel_all() override;
    std::vector<services::ScheduledNotification> pending() const override;

private:
    void run();
    engine::Result<void> probe() const;
    engine::Result<void> show(const services::ScheduledNotification& notification,
                              const services::NotificationChannel& channel) const;
    void warn_once(const std::string& why);

    const std::string app_name_;
    const Warn warn_;
    const std::string bus_address_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, services::NotificationChannel> channels_;
    std::vector<services::ScheduledNotification> pending_; // soonest first
    bool stopping_ = false;
    bool warned_ = false;
    std::thread worker_;
};

} // namespace desktop
