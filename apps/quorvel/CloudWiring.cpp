#include "apps/quorvel/CloudWiring.h"

#include "ads/AdMob_Engine.h"
#include "ads/AdOverlay.h"
#include "apps/quorvel/BuiltInServer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/NetServices.h"
#include "platform/net/rooms/RoomsClient.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "ui/notice_panel.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace app {

namespace {

std::optional<std::string>& server_option() {
    static std::optional<std::string> url;
    return url;
}

std::unique_ptr<net::NetServices>& connection() {
    static std::unique_ptr<net::NetServices> c;
    return c;
}

// The rooms relay is served on the same HTTP port as the rest of the server (path /rooms).
std::shared_ptr<rooms::RoomsClient>& rooms_client() {
    static std::shared_ptr<rooms::RoomsClient> c;
    return c;
}

void attach_rooms(const net::ServerAddress& address, std::shared_ptr<net::AuthSession> session) {
    rooms::RoomsClientOptions options;
    options.sign_in_token = [session = std::move(session)] {
        return session ? session->token() : std::string();
    };
    options.host = address.host;
    try {
        options.port = static_cast<unsigned short>(std::stoul(address.port));
    } catch (const std::exception&) {
        engine::Log::warning("No rooms service: bad server port '" + address.port + "'");
        return;
    }
    rooms_client() = std::make_shared<rooms::RoomsClient>(options);
    services::Services::set_rooms(rooms_client());
}

void attach(const net::NetServices& net) {
    // Both analytics services' events and the achievements and leaderboards go to the server.
    services::Services::analytics().attach(net.analytics);
    services::Services::game_analytics().attach(net.analytics);
    services::Services::set_game_services(net.game_services);
    services::Services::set_reachability(net.reachability);
    services::Services::set_remote_config(net.remote_config);
    services::Services::set_database(net.database);
    services::Services::set_auth(net.auth);
    services::Services::set_push(net.push);
    services::Services::set_social(net.social);
    // The house advertisements of the same server, drawn on the game's own advertising layer.
    net.ads->set_screen(std::make_shared<ads::AdOverlay>());
    services::Services::set_ad_network(net.ads);
}

// The advertisements the controller holds belong to the network's client: they go first.
void detach_ads() {
    ads::AdMob_Engine::RequestedAds.clear();
    if (ads::AdMob_Engine::exists()) {
        ads::AdMob_Engine::Instance()->remove_baner();
    }
    services::Services::set_ad_network(nullptr);
}

} // namespace

void set_server_option(std::optional<std::string> url) {
    server_option() = std::move(url);
}

std::optional<std::string> configured_server() {
    if (server_option()) {
        return server_option();
    }
    const char* url = std::getenv("QUORVEL_SERVER");
    return url && *url ? std::optional<std::string>(url) : std::nullopt;
}

void connect_cloud_suite(const std::filesystem::path& data_dir,
                         const std::optional<std::string>& server_url) {
    if (connection()) {
        return;
    }
    auto net = net::NetServices::start(server_url, data_dir, engine::Engine::current().main_queue(),
                                       start_built_in_server);
    if (!net) {
        engine::Log::warning("No game server (" + net.error() + "); playing offline");
        return;
    }
    if (const auto& embedded = (*net)->connection.embedded;
        embedded && !embedded->damaged_database_kept_as().empty()) {
        ui::notice_panel::tell_at_next_start(
            {services::translate("THE GAME'S SERVER DATA WAS DAMAGED"),
             services::translate("IT WAS SET ASIDE AND STARTED AFRESH"),
             services::translate("YOUR PROGRESS ON THIS DEVICE IS KEPT")});
    }
    attach(**net);
    attach_rooms((*net)->connection.address, (*net)->session);
    connection() = std::move(*net);
}

void disconnect_cloud_suite() {
    // What the game sent last (the quit's save above all) gets a few seconds to arrive before
    // the clients close; closing drops whatever is still on its way.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (cloud_requests_in_flight() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    detach_ads();
    services::Services::detach_cloud();
    if (connection() && connection()->analytics) {
        services::Services::analytics().detach(connection()->analytics);
        services::Services::game_analytics().detach(connection()->analytics);
    }
    services::Services::set_game_services(nullptr);
    // The rooms client says goodbye while its server (perhaps the built-in one) still runs.
    rooms_client().reset();
    connection().reset();
}

bool cloud_suite_connected() {
    return connection() != nullptr;
}

bool cloud_requests_in_flight() {
    return connection() && connection()->http->in_flight() > 0;
}

bool stop_builtin_server() {
    if (!connection() || !connection()->connection.embedded) {
        return false;
    }
    connection()->connection.embedded.reset();
    return true;
}

bool ask_ad_records(std::function<void(bool, const nlohmann::ordered_json&)> done) {
    if (!connection() || !connection()->ads) {
        return false;
    }
    connection()->ads->link().records([done = std::move(done)](auto answer) {
        done(answer.ok(), answer ? *answer : nlohmann::ordered_json{{"error", answer.error()}});
    });
    return true;
}

} // namespace app
