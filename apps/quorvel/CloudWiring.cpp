#include "apps/quorvel/CloudWiring.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/AuthSession.h"
#include "platform/net/ClientContext.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetAnalytics.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetDatabase.h"
#include "platform/net/NetGameServices.h"
#include "platform/net/NetReachability.h"
#include "platform/net/NetRemoteConfig.h"
#include "platform/net/ServerConnection.h"
#include "platform/services/Services.h"
#include "startup/CloudSuite.h"

#include <memory>

namespace app {

namespace {

struct Connection {
    net::ServerConnection server;
    std::shared_ptr<net::HttpClient> http;
    std::unique_ptr<net::NetReachability> reachability;
    std::unique_ptr<net::NetRemoteConfig> remote_config;
    std::unique_ptr<net::NetDatabase> database;
    std::unique_ptr<net::NetAuth> auth;
    std::shared_ptr<net::NetAnalytics> analytics;
};

std::unique_ptr<Connection>& connection() {
    static std::unique_ptr<Connection> c;
    return c;
}

} // namespace

void connect_cloud_suite(const std::filesystem::path& data_dir,
                         const std::optional<std::string>& server_url) {
    if (connection()) {
        return;
    }
    auto server = net::ServerConnection::open(server_url, data_dir);
    if (!server) {
        engine::Log::warning("No game server (" + server.error() + "); playing offline");
        return;
    }
    auto c = std::make_unique<Connection>();
    c->server = std::move(*server);
    c->http = std::make_shared<net::HttpClient>(c->server.address);
    auto context = net::ClientContext::for_current_engine(c->http, data_dir);
    auto session = std::make_shared<net::AuthSession>(data_dir / "auth-session.json");
    c->reachability = std::make_unique<net::NetReachability>(c->http);
    c->remote_config = std::make_unique<net::NetRemoteConfig>(context);
    c->database = std::make_unique<net::NetDatabase>(context, session);
    c->auth = std::make_unique<net::NetAuth>(context, session);
    // Both analytics services' events and the achievements and leaderboards go to the server.
    c->analytics = std::make_shared<net::NetAnalytics>(context);
    services::Services::analytics().attach(c->analytics);
    services::Services::game_analytics().attach(c->analytics);
    services::Services::set_game_services(std::make_shared<net::NetGameServices>(context));
    startup::CloudSuite::reachability = c->reachability.get();
    startup::CloudSuite::remote_config = c->remote_config.get();
    startup::CloudSuite::database = c->database.get();
    startup::CloudSuite::auth = c->auth.get();
    connection() = std::move(c);
}

void disconnect_cloud_suite() {
    startup::CloudSuite::detach_all();
    if (connection() && connection()->analytics) {
        services::Services::analytics().detach(connection()->analytics);
        services::Services::game_analytics().detach(connection()->analytics);
    }
    services::Services::set_game_services(nullptr);
    connection().reset();
}

bool cloud_suite_connected() {
    return connection() != nullptr;
}

} // namespace app
