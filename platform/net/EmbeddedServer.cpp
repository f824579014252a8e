#include "platform/net/EmbeddedServer.h"

#include "platform/engine/AtomicFile.h"
#include "server/Server.h"
#include "server/ServerLog.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#ifdef QUORVEL_HAS_ROOMS
#include "server/rooms/RoomServer.h"
#endif

namespace net {

namespace fs = std::filesystem;

struct EmbeddedServer::Running {
    std::unique_ptr<server::Server> server;
#ifdef QUORVEL_HAS_ROOMS
    std::unique_ptr<rooms::RoomServer> rooms;
#endif
    ~Running() {
        if (server) {
            server->stop();
        }
    }
};

fs::path EmbeddedServer::endpoint_file(const fs::path& data_dir) {
    return data_dir / "server" / "endpoint.json";
}

engine::Result<std::unique_ptr<EmbeddedServer>> EmbeddedServer::start(const fs::path& data_dir) {
    server::ServerOptions options;
    options.port = 0;
    options.database = data_dir / "server" / "quorvel.db";
    options.remote_config = data_dir / "server" / "remote-config.json";
    options.threads = 2;
    server::ServerLog::set_level(server::LogSeverity::Warning);

    auto created = server::Server::create(options);
    if (!created) {
        return engine::Error{"the built-in server could not start: " + created.error()};
    }
    std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
    embedded->running_ = std::make_unique<Running>();
    embedded->running_->server = std::move(*created);
    auto& srv = *embedded->running_->server;
#ifdef QUORVEL_HAS_ROOMS
    embedded->running_->rooms = std::make_unique<rooms::RoomServer>(srv.io_context());
    srv.http().set_upgrade_handler(
        "/rooms", [rooms = embedded->running_->rooms.get()](auto stream, auto request) {
            rooms->accept(std::move(stream), std::move(request));
        });
#endif
    if (auto started = srv.start(); !started) {
        return engine::Error{"the built-in server could not start: " + started.error()};
    }
    embedded->url_ = "http://127.0.0.1:" + std::to_string(srv.port());
    embedded->endpoint_file_ = endpoint_file(data_dir);
    nlohmann::json endpoint{{"url", embedded->url_}, {"pid", static_cast<int>(::getpid())}};
    if (auto written = engine::write_file_atomically(embedded->endpoint_file_, endpoint.dump());
        !written) {
        embedded->endpoint_file_.clear(); // still usable by this game, just not findable
    }
    return embedded;
}

EmbeddedServer::~EmbeddedServer() {
    // Leave the endpoint file alone when another game has since written its own.
    if (!endpoint_file_.empty()) {
        auto text = engine::read_file(endpoint_file_);
        auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (doc.is_object() && doc.value("url", std::string{}) == url_) {
            std::error_code ignored;
            fs::remove(endpoint_file_, ignored);
        }
    }
    running_.reset();
}

} // namespace net
