#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"

#include <memory>

namespace services {

class Auth;
class Database;
class Localization;
class AdNetwork;
class LocalNotifications;
class PushMessaging;
class Social;
class Reachability;
class RemoteConfig;
class Rooms;

// Where game code finds the outside services: the one registry of them. The application wires
// real backends into these at start (apps/quorvel/CloudWiring) and detaches them before it
// closes them; tests attach their own. Every backend is held shared, so none is destroyed
// while the registry still hands it out.
//
// A service left unattached reads as nullptr (the analytics fan-outs as sinks with no
// listener): the game then runs on its local copy and built-in settings.
class Services {
public:
    static AnalyticsFanout& analytics();
    static GameAnalyticsFanout& game_analytics();
    // The game-services backend (achievements, leaderboards), or nullptr while none is wired.
    static GameServices* game_services();
    static void set_game_services(std::shared_ptr<GameServices> backend);
    // The advertising network, or nullptr while none is wired (then no advertisement loads).
    static AdNetwork* ad_network();
    static void set_ad_network(std::shared_ptr<AdNetwork> backend);

    // Push messaging and the social service of start-up, or nullptr while none is wired.
    static PushMessaging* push();
    static void set_push(std::shared_ptr<PushMessaging> backend);
    static Social* social();
    static void set_social(std::shared_ptr<Social> backend);

    // The cloud services of start-up, the player record and the menu.
    static Database* database();
    static RemoteConfig* remote_config();
    static Reachability* reachability();
    static Auth* auth();
    static void set_database(std::shared_ptr<Database> backend);
    static void set_remote_config(std::shared_ptr<RemoteConfig> backend);
    static void set_reachability(std::shared_ptr<Reachability> backend);
    static void set_auth(std::shared_ptr<Auth> backend);

    // The realtime rooms of online play, or nullptr while none is wired (online play then
    // has no service to connect to).
    // The localisation of interface texts, or nullptr while none is wired (then every term
    // shows as written: English).
    static Localization* localization();
    static void set_localization(std::shared_ptr<Localization> backend);

    static Rooms* rooms();
    static void set_rooms(std::shared_ptr<Rooms> backend);

    // Notifications scheduled on the player's system, or nullptr while none is wired (then
    // nothing is announced when the game is not on the screen).
    static LocalNotifications* local_notifications();
    static void set_local_notifications(std::shared_ptr<LocalNotifications> backend);

    // The network test: the services can be reached right now (never waits).
    static bool online();
    // Every cloud service that start-up needs is attached.
    static bool cloud_available();
    // Detaches the cloud services and the rooms (analytics and game services stay as they are).
    static void detach_cloud();
};

} // namespace services
