#pragma once

#include "server/Clock.h"
#include "server/config/FetchThrottle.h"
#include "server/http/HttpServer.h"
#include "server/limits/WindowLimit.h"
#include "server/operator/OperatorToken.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace server {

// How much one account or one network address may do. Every client is hostile until proven
// otherwise: these bound password guessing, account farming and the writes one caller can make.
struct AbuseLimits {
    static constexpr std::int64_t minute = 60 * 1000;
    WindowRule failed_sign_ins_per_account{10, 15 * minute};
    WindowRule failed_sign_ins_per_address{100, 15 * minute};
    WindowRule accounts_per_address{30, 60 * minute};
    WindowRule analytics_per_address{600, minute}; // requests, each of up to 200 events
    WindowRule ads_per_address{600, minute};       // advertising requests, events and reads
    WindowRule push_receive_per_address{120, minute};
    WindowRule social_activations_per_address{60, minute};
    WindowRule failed_operator_tokens_per_address{10, 15 * minute};
    // What one account may keep below each node its rules give it (`{top}/users/<uid>`, ...).
    std::int64_t quota_bytes = 2 << 20; // twice the largest document
    std::int64_t quota_nodes = 1000;
};

// Everything a server instance is started with. The defaults are those of a production
// server; tests and the game's embedded server change the paths, the port and the costs.
struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8787; // 0: any free port (read it back with Server::port())
    std::filesystem::path database = "quorvel.db";
    // A PostgreSQL URL (postgresql://...) in place of the SQLite file; it may hold the password.
    std::string database_url;
    std::filesystem::path rules;         // empty: the built-in rules
    std::filesystem::path remote_config; // a JSON object of key-value pairs
    // When there is no file at `remote_config`, write the game's defaults there first.
    bool ship_default_remote_config = false;
    // HTTP worker threads (and, as many, read connections to the database): one a core,
    // between 2 and 16.
    int threads = default_threads();
    std::int64_t token_lifetime_ms = 30LL * 24 * 3600 * 1000;
    int fetch_limit = 5;                        // remote-config fetches per caller ...
    std::int64_t fetch_window_ms = 3600 * 1000; // ... in this window
    // Counts the fetches across nodes (none: each node counts its own).
    std::shared_ptr<FetchThrottle> fetch_throttle;
    unsigned long long password_ops = 2;       // Argon2id passes
    std::size_t password_memory = 64ULL << 20; // and memory, in bytes
    // The operator's secret (from --operator-token-file); without one there is no dashboard.
    std::optional<OperatorToken> operator_token;
    HttpLimits http;
    AbuseLimits limits;
    Clock clock = system_now_ms;

    static int default_threads() {
        return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2U, 16U));
    }

    std::string database_location() const {
        return database_url.empty() ? database.string() : database_url;
    }
};

} // namespace server
