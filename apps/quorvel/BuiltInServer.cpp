/*
 * Runs the backend server inside the game's process and hands it out as a net::LocalServer that
 * owns it. Starting goes in a fixed order: create the server, retry once if its database proves
 * damaged, attach the rooms relay where the build has it, and only then start serving. The relay
 * borrows the server's io_context and accounts, so shutdown stops the server first.
 */
#include "apps/quorvel/BuiltInServer.h"

#include "platform/engine/Log.h"
#include "server/Server.h"
#include "server/ServerLog.h"
#include "server/store/SqliteCheck.h"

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
    std::filesystem::path damaged_database_kept_as() const override { return damaged_kept_as_; }

private:
    BuiltInServer() = default;

    // Declared before rooms_ because members are destroyed in reverse order: the relay goes while
    // the io_context it was given still exists.
    std::unique_ptr<server::Server> server_;
    std::filesystem::path damaged_kept_as_;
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
    options.ship_default_remote_config = true;
    server::ServerLog::set_level(server::LogSeverity::Warning);

    // A damaged database would keep the game offline at every start: it is set aside for
    // inspection and a fresh one starts (the player's record comes back from the device).
    auto created = server::Server::create(options);
    std::filesystem::path damaged_kept_as;
    // The file is examined only after a failed create; a failure with an undamaged database leaves
    // the file where it is and is returned as an error below.
    if (!created && server::sqlite_file_damaged(options.database)) {
        damaged_kept_as = server::keep_damaged_database_aside(options.database);
        if (damaged_kept_as.empty()) {
            return engine::Error{created.error() + " (the damaged database cannot be moved)"};
        }
        engine::Log::warning("The built-in server's database was damaged (" + created.error() +
                             "); it is kept as " + damaged_kept_as.filename().string() +
                             " and a new one is started");
        created = server::Server::create(options);
    }
    if (!created) {
        return engine::Error{created.error()};
    }
    // std::make_unique cannot reach the private constructor, hence the plain new.
    std::unique_ptr<BuiltInServer> built(new BuiltInServer());
    built->damaged_kept_as_ = damaged_kept_as;
    built->server_ = std::move(*created);
#ifdef QUORVEL_HAS_ROOMS
    rooms::RoomServerOptions rooms_options;
    // The raw pointer stays valid when built is moved out, since moving a unique_ptr leaves the
    // server at the same address.
    rooms_options.account_of_token = [server = built->server_.get()](const std::string& token) {
        return server->account_of_token(token);
    };
    rooms_options.record_result = [server = built->server_.get()](rooms::MatchResult result) {
        server->record_match(std::move(result));
    };
    built->rooms_ =
        std::make_unique<rooms::RoomServer>(built->server_->io_context(), std::move(rooms_options));
    // Set before start(), so no client can ask for /rooms while the handler is still absent.
    built->server_->http().set_upgrade_handler(
        "/rooms", [rooms = built->rooms_.get()](auto stream, auto request) {
            rooms->accept(std::move(stream), std::move(request));
        });
#endif
    // On failure built is destroyed on return, so its destructor calls stop() even after an
    // unsuccessful start.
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
