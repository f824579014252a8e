#pragma once

#include "platform/engine/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace net {

// A backend server running inside this game, bound to loopback: what a player with no server
// of their own plays against. The clients know it only through this interface; the
// application, which links the server, supplies the starter, so that platform/net never
// depends on server/.
class LocalServer {
public:
    virtual ~LocalServer() = default;
    // Where it listens ("http://127.0.0.1:PORT"). It stops when destroyed.
    virtual std::string url() const = 0;
    // Where a damaged database found at the start was moved before a new one took its place
    // (the player is told); empty when the database was sound.
    virtual std::filesystem::path damaged_database_kept_as() const { return {}; }
};

// Starts a local server that stores its data under `data_dir`.
using LocalServerStarter = std::function<engine::Result<std::unique_ptr<LocalServer>>(
    const std::filesystem::path& data_dir)>;

} // namespace net
