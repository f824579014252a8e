#pragma once

namespace app {

// Puts the local notifications in the service registry: the desktop's notification service in
// the window, the headless backend (logged, listed by the driver) without one. The session
// clears the registry before the engine goes, so the desktop backend's worker stops first.
class NotificationSession {
public:
    explicit NotificationSession(bool on_desktop);
    ~NotificationSession();
    NotificationSession(const NotificationSession&) = delete;
    NotificationSession& operator=(const NotificationSession&) = delete;
};

} // namespace app
