#pragma once

#include "platform/services/LocalNotifications.h"

#include <map>
#include <string>
#include <vector>

namespace headless {

// Notifications of a game with no screen: nothing is shown on the machine; what is scheduled
// is logged and kept, so that scripts see it (the driver's `notifications`).
class HeadlessNotifications final : public services::LocalNotifications {
public:
    void register_channel(const services::NotificationChannel& channel) override;
    void schedule(const services::ScheduledNotification& notification) override;
    void cancel_all() override;
    std::vector<services::ScheduledNotification> pending() const override;

private:
    std::map<std::string, services::NotificationChannel> channels_;
    std::vector<services::ScheduledNotification> pending_;
};

} // namespace headless
