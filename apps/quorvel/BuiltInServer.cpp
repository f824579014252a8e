#include "apps/quorvel/BuiltInServer.h"

#include "server/Server.h"
#include "server/ServerLog.h"

#ifdef QUORVEL_HAS_ROOMS
#include "server/rooms/RoomServer.h"
#endif

#include <string>

namespace app {

namespace {

class BuiltInServer final : public net::LocalServer {
public:
    BuiltInServer(const BuiltInServer&) = delete;
    BuiltInServer& operator=(const BuiltInServer&) = delete;
    // Stops the threads before the rooms relay they serve goes away.
    ~BuiltInServer() override {
        if (server_) {
            server_->stop();
        }
    }

    static engine::Result<std::unique_ptr<net::LocalServer>>
    start(const std::filesystem::path& data_dir);

    std::string url() const override {
        return "http://127.0.0.1:" + std::to_string(server_->port());
    }

private:
    BuiltInServer() = default;

    std::unique_ptr<server::Server> server_;
#ifdef QUORVEL_HAS_ROOMS
    std::unique_ptr<rooms::RoomServer> rooms_;
#endif
};

engine::Result<std::unique_ptr<net::LocalServer>>
BuiltInServer::start(const std::filesystem::path& data_dir) {
    server::ServerOptions options;
    options.port = 0;
    options.database = data_dir / "server" / "quorvel.db";
    options.remote_config = data_dir / "server" / "remote-config.json";
    options.threads = 2;
    server::ServerLog::set_level(server::LogSeverity::Warning);

    auto created = server::Server::create(options);
    if (!created) {
        return engine::Error{created.error()};
    }
    std::unique_ptr<BuiltInServer> built(new BuiltInServer());
    built->server_ = std::move(*created);
#ifdef QUORVEL_HAS_ROOMS
    built->rooms_ = std::make_unique<rooms::RoomServer>(built->server_->io_context());
    built->server_->http().set_upgrade_handler(
        "/rooms", [rooms = built->rooms_.get()](auto stream, auto request) {
            rooms->accept(std::move(stream), std::move(request));
        });
#endif
    if (auto started = built->server_->start(); !started) {
        return engine::Error{started.error()};
    }
    return std::unique_ptr<net::LocalServer>(std::move(built));
}

} // namespace

engine::Result<std::unique_ptr<net::LocalServer>>
start_built_in_server(const std::filesystem::path& data_dir) {
    return BuiltInServer::start(data_dir);
}

} // namespace app
