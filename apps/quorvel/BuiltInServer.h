#pragma once

#include "platform/net/LocalServer.h"

#include <filesystem>
#include <memory>

namespace app {

// The game's own copy of the backend server, with the rooms relay when the build has it: what
// the clients play against when no server address is given. It listens on 127.0.0.1 on a free
// port and keeps its database in "<data dir>/server/quorvel.db" (remote values in
// "<data dir>/server/remote-config.json"). Wired here, above both the clients and the server,
// so that neither depends on the other; its signature is a net::LocalServerStarter.
engine::Result<std::unique_ptr<net::LocalServer>>
start_built_in_server(const std::filesystem::path& data_dir);

} // namespace app
