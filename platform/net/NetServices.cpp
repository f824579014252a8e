/*
 * Builds the game's service clients on one server connection and ties their sign-ins together. The
 * connection is opened first because the HTTP client needs its address, and the clients then share
 * one context. Two closures join them: one links account and player once both are signed in, the
 * other picks the token sent with requests.
 */
#include "platform/net/NetServices.h"

#include "platform/engine/Log.h"

namespace net {

engine::Result<std::unique_ptr<NetServices>>
NetServices::start(const std::optional<std::string>& server_url,
                   const std::filesystem::path& data_dir,
                   std::shared_ptr<engine::MainThreadQueue> queue,
                   const LocalServerStarter& starter, GamesProfileOptions profile) {
    auto connection = ServerConnection::open(server_url, data_dir, starter);
    if (!connection) {
        return engine::Error{connection.error()};
    }
    auto net = std::make_unique<NetServices>();
    net->connection = std::move(*connection);
    net->http = std::make_shared<HttpClient>(net->connection.address);
    net->session = std::make_shared<AuthSession>(data_dir / session_file);
    ClientContext context{net->http, std::move(queue), data_dir};
    // Construction waits for the first health check, so start() blocks here until it is answered
    // or fails.
    net->reachability = std::make_shared<NetReachability>(context);
    net->auth = std::make_shared<NetAuth>(context, net->session);
    net->database = std::make_shared<NetDatabase>(context, net->session);
    net->game_services = std::make_shared<NetGameServices>(context, std::move(profile));
    // A device signed in both to an account and to the game services ranks the account's
    // rating under its player: whichever sign-in comes second tells the server.
    auto link = [session = net->session,
                 games = std::weak_ptr<NetGameServices>(net->game_services)] {
        auto account = session->token();
        auto player = games.lock();
        // The first of the two sign-ins finds the other token empty and does nothing; the second
        // finds both and links them.
        if (player && !account.empty() && !player->token().empty()) {
            player->link_account(account, [](engine::Result<void> linked) {
                if (!linked) {
                    engine::Log::warning("The account could not be ranked under this device's "
                                         "game-services player: " +
                                         linked.error());
                }
            });
        }
    };
    net->auth->on_signed_in = link;
    net->game_services->on_signed_in = link;
    // The account's token, else the game-services player's.
    auto token = [session = net->session, games = net->game_services] {
        auto account = session->token();
        return account.empty() ? games->token() : account;
    };
    net->remote_config = std::make_shared<NetRemoteConfig>(context, token);
    net->analytics = std::make_shared<NetAnalytics>(context, token);
    net->push = std::make_shared<NetPush>(context, token);
    // Analytics must be created before this, since its device id is passed on.
    net->social = std::make_shared<NetSocial>(context, token, net->analytics->device());
    net->ads = std::make_shared<NetAdNetwork>(context);
    return net;
}

} // namespace net
