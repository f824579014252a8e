/*
 * Starts a server through the supplied starter and publishes its URL and process id in the
 * endpoint file. The URL is kept so that the destructor can tell its own file from one written
 * later by another game. A failed start returns an error, while a failed publication does not.
 */
#include "platform/net/EmbeddedServer.h"

#include "platform/engine/AtomicFile.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

namespace net {

namespace fs = std::filesystem;

fs::path EmbeddedServer::endpoint_file(const fs::path& data_dir) {
    return data_dir / "server" / "endpoint.json";
}

engine::Result<std::unique_ptr<EmbeddedServer>>
EmbeddedServer::start(const fs::path& data_dir, const LocalServerStarter& starter) {
    if (!starter) {
        return engine::Error{"this build has no built-in server"};
    }
    auto started = starter(data_dir);
    if (!started) {
        return engine::Error{"the built-in server could not start: " + started.error()};
    }
    // The constructor is private, so `std::make_unique` could not call it.
    std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
    embedded->server_ = std::move(*started);
    embedded->url_ = embedded->server_->url();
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
        // An unreadable or malformed file is no object and stays. If this server's URL ends in
        // port 4000 and the file names port 5000, it stays too.
        if (doc.is_object() && doc.value("url", std::string{}) == url_) {
            std::error_code ignored;
            fs::remove(endpoint_file_, ignored);
        }
    }
    // Stopped after the file is gone, so the file does not lead another game to a stopped server.
    server_.reset();
}

} // namespace net
