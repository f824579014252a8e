#pragma once

#include "platform/engine/Result.h"
#include "platform/net/LocalServer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace net {

// The backend server run inside the game, for a player who has no server of their own. The
// starter runs it on 127.0.0.1 on a free port with its database in "<data dir>/server/"; while
// it runs, "<data dir>/server/endpoint.json" names its address so that a second game started
// on the same machine uses it instead of starting another.
class EmbeddedServer {
public:
    static engine::Result<std::unique_ptr<EmbeddedServer>>
    start(const std::filesystem::path& data_dir, const LocalServerStarter& starter);
    ~EmbeddedServer();

    const std::string& url() const { return url_; }
    std::filesystem::path damaged_database_kept_as() const {
        return server_->damaged_database_kept_as();
    }
    static std::filesystem::path endpoint_file(const std::filesystem::path& data_dir);

private:
    EmbeddedServer() = default;

    std::unique_ptr<LocalServer> server_;
    std::string url_;
    std::filesystem::path endpoint_file_;
};

} // namespace net
