#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace app {

// The server the game was told to use: the --server option when given, else the environment
// variable QUORVEL_SERVER (for runs started by scripts that cannot pass options), else none.
void set_server_option(std::optional<std::string> url);
std::optional<std::string> configured_server();

// Connects the game to its backend server (the one given, one already running for this data
// folder, or a built-in one started now) with net::NetServices, and attaches its clients to
// services::Services. When no server can be had, nothing is attached and the game plays from
// the device alone, saying why in the log.
void connect_cloud_suite(const std::filesystem::path& data_dir,
                         const std::optional<std::string>& server_url);
// Detaches and closes the clients (and a built-in server) again.
void disconnect_cloud_suite();
bool cloud_suite_connected();
// Requests to the game server still waiting for their answer.
bool cloud_requests_in_flight();
// Stops a built-in server (the clients stay, and find no server), as a server going down.
bool stop_builtin_server();
// Asks the game server for what it recorded of this device's advertisements; false (and no
// answer) without a server. The answer is `{"records": [...]}`, on the main thread.
bool ask_ad_records(std::function<void(bool ok, const nlohmann::ordered_json& answer)> done);

} // namespace app
