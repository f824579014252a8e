#pragma once

#include <memory>

namespace desktop {
class DesktopNotifications;
}

namespace app {

// Puts the local notifications in the service registry: the desktop's notification service in
// the window, the headless backend (logged, listed by the driver) without one. The session
// ends before the engine goes: the notifications still to come are handed to user timers (so
// they come with the game closed) and the desktop backend's worker stops.
class NotificationSession {
public:
    explicit NotificationSession(bool on_desktop);
    ~NotificationSession();
    NotificationSession(const NotificationSession&) = delete;
    NotificationSession& operator=(const NotificationSession&) = delete;

private:
    std::shared_ptr<desktop::DesktopNotifications> desktop_;
};

} // namespace app
