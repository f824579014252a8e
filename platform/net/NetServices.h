#pragma once

#include "platform/engine/MainThreadQueue.h"
#include "platform/net/AuthSession.h"
#include "platform/net/NetAdNetwork.h"
#include "platform/net/NetAnalytics.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetDatabase.h"
#include "platform/net/NetGameServices.h"
#include "platform/net/NetPush.h"
#include "platform/net/NetReachability.h"
#include "platform/net/NetRemoteConfig.h"
#include "platform/net/NetSocial.h"
#include "platform/net/ServerConnection.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace net {

// Every service client of the game, on one server connection: what the game executable
// creates at start and keeps for the whole run (apps/quorvel/CloudWiring attaches them to
// services::Services).
//
//     auto net = net::NetServices::start(server_url, data_dir, engine.main_queue(),
//                                        app::start_built_in_server);
//
// Members are destroyed in reverse order: the clients first, then the HTTP client's thread,
// and the built-in server (if this game runs it) last.
struct NetServices {
    ServerConnection connection;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<AuthSession> session;
    std::shared_ptr<NetReachability> reachability;
    std::shared_ptr<NetAuth> auth;
    std::shared_ptr<NetDatabase> database;
    std::shared_ptr<NetRemoteConfig> remote_config;
    std::shared_ptr<NetGameServices> game_services;
    std::shared_ptr<NetAnalytics> analytics;
    std::shared_ptr<NetAdNetwork> ads;
    std::shared_ptr<NetPush> push;
    std::shared_ptr<NetSocial> social;

    // The signed-in user and token, kept in the data folder between runs.
    static constexpr const char* session_file = "auth-session.json";

    // `starter` runs the built-in server when no URL is given and no other game on this
    // machine runs one; without it such a start fails.
    static engine::Result<std::unique_ptr<NetServices>>
    start(const std::optional<std::string>& server_url, const std::filesystem::path& data_dir,
          std::shared_ptr<engine::MainThreadQueue> queue, const LocalServerStarter& starter = {},
          GamesProfileOptions profile = {});
};

} // namespace net
