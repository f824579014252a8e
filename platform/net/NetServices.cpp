#include "platform/net/NetServices.h"

namespace net {

engine::Result<std::unique_ptr<NetServices>>
NetServices::start(const std::optional<std::string>& server_url,
                   const std::filesystem::path& data_dir,
                   std::shared_ptr<engine::MainThreadQueue> queue, GamesProfileOptions profile) {
    auto connection = ServerConnection::open(server_url, data_dir);
    if (!connection) {
        return engine::Error{connection.error()};
    }
    auto net = std::make_unique<NetServices>();
    net->connection = std::move(*connection);
    net->http = std::make_shared<HttpClient>(net->connection.address);
    net->session = std::make_shared<AuthSession>(data_dir / "session.json");
    ClientContext context{net->http, std::move(queue), data_dir};
    net->reachability = std::make_unique<NetReachability>(net->http);
    net->auth = std::make_unique<NetAuth>(context, net->session);
    net->database = std::make_unique<NetDatabase>(context, net->session);
    net->remote_config = std::make_unique<NetRemoteConfig>(context);
    net->game_services = std::make_unique<NetGameServices>(context, std::move(profile));
    net->analytics = std::make_shared<NetAnalytics>(context);
    return net;
}

} // namespace net
