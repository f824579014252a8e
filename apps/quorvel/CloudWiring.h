#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Connects the game to its backend server (the one named by QUORVEL_SERVER, one already
// running for this data folder, or a built-in one started now) and attaches the clients of
// its services to the cloud suite that start-up uses. When no server can be had, nothing is
// attached and the game plays from the device alone, saying why in the log.
void connect_cloud_suite(const std::filesystem::path& data_dir,
                         const std::optional<std::string>& server_url);
// Detaches and closes the clients (and a built-in server) again.
void disconnect_cloud_suite();
bool cloud_suite_connected();

} // namespace app
