/*
 * Holds the process-wide table of service backends that the static accessors read and the setters
 * fill. A getter lends out a raw pointer and leaves ownership with the table, so the pointer stays
 * valid only while the table or another holder keeps the backend alive. No lock guards the slots,
 * so attaching or detaching must not run alongside a lookup on another thread. The two analytics
 * fan-outs live outside the table, which is why detach_cloud leaves them alone.
 */
#include "platform/services/Services.h"

#include "platform/services/AdNetwork.h"
#include "platform/services/Auth.h"
#include "platform/services/Database.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Localization.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Reachability.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Rooms.h"
#include "platform/services/Social.h"

namespace services {

namespace {

struct Backends {
    std::shared_ptr<GameServices> game_services;
    std::shared_ptr<AdNetwork> ad_network;
    std::shared_ptr<PushMessaging> push;
    std::shared_ptr<Social> social;
    std::shared_ptr<Database> database;
    std::shared_ptr<RemoteConfig> remote_config;
    std::shared_ptr<Reachability> reachability;
    std::shared_ptr<Auth> auth;
    std::shared_ptr<Rooms> rooms;
    std::shared_ptr<Localization> localization;
    std::shared_ptr<LocalNotifications> local_notifications;
};

// The table is built on the first call rather than at program start, so a setter run from another
// file's static initialiser still finds it ready.
Backends& backends() {
    static Backends all;
    return all;
}

} // namespace

AnalyticsFanout& Services::analytics() {
    static AnalyticsFanout fanout;
    return fanout;
}

GameAnalyticsFanout& Services::game_analytics() {
    static GameAnalyticsFanout fanout;
    return fanout;
}

GameServices* Services::game_services() {
    return backends().game_services.get();
}

// Drops the table's share of the previous backend; an empty pointer detaches the service. Pointers
// fetched earlier still refer to the old backend.
void Services::set_game_services(std::shared_ptr<GameServices> backend) {
    backends().game_services = std::move(backend);
}

AdNetwork* Services::ad_network() {
    return backends().ad_network.get();
}

PushMessaging* Services::push() {
    return backends().push.get();
}

void Services::set_push(std::shared_ptr<PushMessaging> backend) {
    backends().push = std::move(backend);
}

Social* Services::social() {
    return backends().social.get();
}

void Services::set_social(std::shared_ptr<Social> backend) {
    backends().social = std::move(backend);
}

void Services::set_ad_network(std::shared_ptr<AdNetwork> backend) {
    backends().ad_network = std::move(backend);
}

Localization* Services::localization() {
    return backends().localization.get();
}

void Services::set_localization(std::shared_ptr<Localization> backend) {
    backends().localization = std::move(backend);
}

LocalNotifications* Services::local_notifications() {
    return backends().local_notifications.get();
}

void Services::set_local_notifications(std::shared_ptr<LocalNotifications> backend) {
    backends().local_notifications = std::move(backend);
}

Database* Services::database() {
    return backends().database.get();
}

RemoteConfig* Services::remote_config() {
    return backends().remote_config.get();
}

Reachability* Services::reachability() {
    return backends().reachability.get();
}

Auth* Services::auth() {
    return backends().auth.get();
}

void Services::set_database(std::shared_ptr<Database> backend) {
    backends().database = std::move(backend);
}

void Services::set_remote_config(std::shared_ptr<RemoteConfig> backend) {
    backends().remote_config = std::move(backend);
}

void Services::set_reachability(std::shared_ptr<Reachability> backend) {
    backends().reachability = std::move(backend);
}

void Services::set_auth(std::shared_ptr<Auth> backend) {
    backends().auth = std::move(backend);
}

Rooms* Services::rooms() {
    return backends().rooms.get();
}

void Services::set_rooms(std::shared_ptr<Rooms> backend) {
    backends().rooms = std::move(backend);
}

// Without a reachability backend the answer is false, since the null check comes first and stops
// the call.
bool Services::online() {
    return reachability() && reachability()->reachable();
}

// Looks at attachment alone, not at the network, so it can be true while online() is false. Auth
// and rooms are not part of the test.
bool Services::cloud_available() {
    return database() && remote_config() && reachability();
}

// Push and social are released too, while ads, localization and local notifications keep their
// slots. Each reset gives up only the table's share, so a backend held elsewhere lives on.
void Services::detach_cloud() {
    Backends& all = backends();
    all.database.reset();
    all.remote_config.reset();
    all.reachability.reset();
    all.auth.reset();
    all.rooms.reset();
    all.push.reset();
    all.social.reset();
}

} // namespace services
