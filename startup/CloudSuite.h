#pragma once

namespace services {
class Auth;
class Database;
class Reachability;
class RemoteConfig;
} // namespace services

namespace startup {

// The cloud services that start-up and the menu use: the application attaches the real
// clients before the first scene loads. A service left unattached counts as unavailable, and
// the game runs on its local copy and built-in settings.
struct CloudSuite {
    static inline services::Database* database = nullptr;
    static inline services::RemoteConfig* remote_config = nullptr;
    static inline services::Reachability* reachability = nullptr;
    static inline services::Auth* auth = nullptr;

    // The network test: the services can be reached right now (never waits).
    static bool online();
    // Every service that start-up needs is attached.
    static bool available() { return database && remote_config && reachability; }
    static void detach_all();
};

} // namespace startup
