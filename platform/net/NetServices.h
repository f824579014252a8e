#pragma once

#include "platform/engine/MainThreadQueue.h"
#include "platform/net/AuthSession.h"
#include "platform/net/NetAnalytics.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetDatabase.h"
#include "platform/net/NetGameServices.h"
#include "platform/net/NetReachability.h"
#include "platform/net/NetRemoteConfig.h"
#include "platform/net/ServerConnection.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace net {

// Every service client of the game, on one server connection: what the game executable
// creates at start and keeps for the whole run.
//
//     auto net = net::NetServices::start(server_url, data_dir, engine.main_queue());
//     services::Services::analytics().attach(net->analytics);
//     services::Services::game_analytics().attach(net->analytics);
//
// Members are destroyed in reverse order: the clients first, then the HTTP client's thread,
// and the built-in server (if this game runs it) last.
struct NetServices {
    ServerConnection connection;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<AuthSession> session;
    std::unique_ptr<NetReachability> reachability;
    std::unique_ptr<NetAuth> auth;
    std::unique_ptr<NetDatabase> database;
    std::unique_ptr<NetRemoteConfig> remote_config;
    std::unique_ptr<NetGameServices> game_services;
    std::shared_ptr<NetAnalytics> analytics;

    static engine::Result<std::unique_ptr<NetServices>>
    start(const std::optional<std::string>& server_url, const std::filesystem::path& data_dir,
          std::shared_ptr<engine::MainThreadQueue> queue, GamesProfileOptions profile = {});
};

} // namespace net
