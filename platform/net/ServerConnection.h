#pragma once

#include "platform/engine/Result.h"
#include "platform/net/EmbeddedServer.h"
#include "platform/net/ServerAddress.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace net {

// Decides which server the game talks to: the one given with --server; otherwise one that
// another game on this machine runs (named in the data folder's endpoint file and answering
// its health check); otherwise a built-in one started now with `starter` (the application's;
// without one there is no server to be had). Starting is serialised with a lock file so that
// two games starting together end up on one server.
struct ServerConnection {
    ServerAddress address;
    std::unique_ptr<EmbeddedServer> embedded; // set when this game runs the server

    static engine::Result<ServerConnection> open(const std::optional<std::string>& url,
                                                 const std::filesystem::path& data_dir,
                                                 const LocalServerStarter& starter = {});
};

} // namespace net
