/*
 * Runs the game server: it builds storage and services, maps API paths to service methods, and
 * drives one io_context with a group of worker threads. create loads the access rules, builds
 * Parts and puts the HTTP server on top; start listens and launches the workers; stop halts and
 * joins them. An API request goes through the router, which resolves tokens by way of Parts, to a
 * method of one service. Match results arrive by a direct call instead and are posted to the same
 * io_context, so a worker stores them. Writing goes through one shared Database, while token
 * lookups and other reads can borrow from a pool of readers.
 */
#include "server/Server.h"

#include "platform/engine/AtomicFile.h"
#include "server/ServerLog.h"
#include "server/accounts/AccountService.h"
#include "server/ads/AdService.h"
#include "server/analytics/AnalyticsService.h"
#include "server/config/DefaultRemoteConfig.h"
#include "server/config/RemoteConfigService.h"
#include "server/dashboard/Dashboard.h"
#include "server/games/GameServicesService.h"
#include "server/matches/LivesService.h"
#include "server/matches/MatchLedger.h"
#include "server/matches/SavedRooms.h"
#include "server/push/PushService.h"
#include "server/social/SocialService.h"
#include "server/store/DatabaseLocation.h"
#include "server/store/ReaderPool.h"
#include "server/store/Schema.h"
#include "server/tree/DatabaseService.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

namespace server {

namespace {

// A server without values would leave every game on its fallbacks, online play off.
void ship_remote_config(const std::filesystem::path& file) {
    // There are three outcomes: an error is logged as a warning and start-up goes on, true is
    // logged as shipped, and false passes without a word.
    auto shipped = ship_default_remote_config(file);
    if (!shipped) {
        ServerLog::warning("remote-config-not-shipped",
                           {{"file", file.string()}, {"reason", shipped.error()}});
    } else if (*shipped) {
        ServerLog::info("remote-config-shipped", {{"file", file.string()}});
    }
}

// An empty path selects the built-in rules. A file that is named but cannot be read or parsed is
// an error, with no fall-back to the built-in text, so the server does not run under rules other
// than those asked for.
engine::Result<AccessRules> load_rules(const std::filesystem::path& file) {
    if (file.empty()) {
        return AccessRules::parse(AccessRules::built_in_text());
    }
    auto text = engine::read_file(file);
    if (!text) {
        return engine::Error{"cannot read the rules file: " + text.error()};
    }
    auto rules = AccessRules::parse(*text);
    if (!rules) {
        return engine::Error{file.string() + ": " + rules.error()};
    }
    return rules;
}

} // namespace

// Storage and services, built in dependency order and torn down in reverse.
struct Server::Parts {
    // The reader factory holds options by reference, which is why create passes the server's own
    // options_ and not its argument, already moved from by then. On the hashing limit: 3 threads
    // allow 2 hashes at once, 4 allow 3, and 8 still allow 3.
    Parts(const ServerOptions& options, AccessRules rules)
        : writer(open_server_database(options.database_location())), db(*writer),
          readers([&options] { return open_database(options.database_location()); },
                  std::max(1, options.threads)),
          tokens(db, options.clock, options.token_lifetime_ms),
          // One worker thread always stays free of password hashing, and at most three hash at
          // once whatever the number of workers (each hash holds its 64 MiB).
          hasher(options.password_ops, options.password_memory,
                 std::clamp(options.threads - 1, 1, 3)),
          throttle({options.fetch_limit, options.fetch_window_ms}),
          games(db, tokens, options.clock, options.limits.accounts_per_address),
          accounts(
              db, tokens, hasher,
              [this](const std::string& code) { return games.redeem_auth_code(code); },
              options.clock, options.limits),
          database(db, readers, std::move(rules), options.limits, options.clock),
          remote_config(options.remote_config, throttle, options.clock, options.fetch_throttle,
                        {options.fetch_limit, options.fetch_window_ms}),
          analytics(db, options.clock, options.limits.analytics_per_address),
          operator_gate(options.operator_token, options.clock,
                        options.limits.failed_operator_tokens_per_address),
          dashboard(operator_gate, readers, options.clock),
          ads(db, options.clock, options.limits.ads_per_address),
          push(db, options.clock, options.limits.push_receive_per_address, operator_gate),
          social(db, options.clock, options.limits.social_activations_per_address),
          matches(db, options.clock), lives(db, options.clock), saved_rooms(db, options.clock) {
        // The schema is brought up to date after the services are constructed but before the HTTP
        // server exists, so no request meets an old schema. A service's constructor must not count
        // on what migrate adds.
        migrate(db);
        router.set_clock(options.clock);
        add_routes();
    }

    void add_routes();
    std::optional<Caller> resolve(const std::string& token);

    // Members are constructed in the order declared here, whatever the initialiser list says. db
    // refers to *writer, the services take tokens, hasher, throttle and operator_gate, and
    // accounts calls into games. A new member belongs below what it uses; the router stays last,
    // so it is gone before the services its routes refer to.
    std::unique_ptr<Database> writer;
    Database& db;
    ReaderPool readers;
    TokenStore tokens;
    PasswordHasher hasher;
    WindowLimit throttle;
    GameServicesService games;
    AccountService accounts;
    DatabaseService database;
    RemoteConfigService remote_config;
    AnalyticsService analytics;
    OperatorGate operator_gate;
    Dashboard dashboard;
    AdService ads;
    PushService push;
    SocialService social;
    MatchLedger matches;
    LivesService lives;
    SavedRooms saved_rooms;
    ApiRouter router;
};

// Turns a token into the caller it stands for, or nothing when the store does not resolve it. The
// lookup borrows a pooled reader for that one statement and so leaves the writer alone.
std::optional<Caller> Server::Parts::resolve(const std::string& token) {
    auto subject = tokens.resolve(*readers.acquire(), token);
    if (!subject) {
        return std::nullopt;
    }
    // Kind "user" fills user_id and any other kind fills games_player, so exactly one of the two
    // is set. A new kind of token would count as a games player until it is told apart here.
    Caller caller;
    (subject->kind == "user" ? caller.user_id : caller.games_player) = subject->subject;
    caller.token_hash = subject->hash;
    return caller;
}

// A token of a games player resolves but carries no user_id, so it gives nothing here, just like
// an unknown token.
std::optional<std::string> Server::account_of_token(const std::string& token) const {
    auto caller = parts_->resolve(token);
    if (!caller || !caller->user_id) {
        return std::nullopt;
    }
    return caller->user_id;
}

// Nothing means that the match need not wait, whether no wait is due or the lives could not be
// read.
std::optional<std::chrono::milliseconds> Server::lives_wait(const std::string& uid) const {
    try {
        const auto wait =
            LivesService::lives_wait_ms(*parts_->readers.acquire(), uid, options_.clock());
        return wait ? std::optional(std::chrono::milliseconds(*wait)) : std::nullopt;
    } catch (const std::exception& e) {
        // A database that cannot be read stops no match: the game checks the lives it last
        // read, and the result is counted (or not) as any other.
        ServerLog::warning("lives-unread", {{"reason", e.what()}});
        return std::nullopt;
    }
}

// Posts the write to a worker, so the calling thread does not wait for the database. The handler
// owns the result by then, and a failure ends in the log because the caller has already gone on.
void Server::record_match(rooms::MatchResult result) {
    boost::asio::post(io_, [this, result = std::move(result)] {
        try {
            // The result is passed by reference and not moved, since a conflict can make
            // retry_conflicts run the call again. A false from record is logged as a match seen
            // before, not as an error.
            const bool counted = retry_conflicts([&] { return parts_->matches.record(result); });
            ServerLog::info(counted ? "match-recorded" : "match-seen-before",
                            {{"match", result.match_id},
                             {"how", std::string(rooms::match_end_name(result.end))},
                             {"board", result.board_size}});
        } catch (const std::exception& e) {
            ServerLog::error("match-not-recorded",
                             {{"match", result.match_id}, {"reason", e.what()}});
        }
    });
}

// The reference points into Parts and must not be kept longer than the server.
SavedRooms& Server::saved_rooms() {
    return parts_->saved_rooms;
}

void Server::Parts::add_routes() {
    router.set_token_resolver([this](const std::string& token) { return resolve(token); });
    // Makes a route handler from a service and one of its methods: a call to "/v1/auth/signup"
    // ends up as accounts.sign_up(call). The handler keeps a reference to the service, which holds
    // because the router and the services live in the same Parts.
    auto bind = [](auto& service, auto method) {
        return [&service, method](const ApiCall& call) { return (service.*method)(call); };
    };
    // Answers without touching a service or the database, so it shows that requests are being
    // served and says nothing about storage.
    router.add("GET", "/v1/health", [](const ApiCall&) {
        return nlohmann::ordered_json{{"ok", true}, {"service", "quorvel-server"}};
    });
    router.add("POST", "/v1/auth/anonymous", bind(accounts, &AccountService::sign_in_anonymously));
    router.add("POST", "/v1/auth/signup", bind(accounts, &AccountService::sign_up));
    router.add("POST", "/v1/auth/signin", bind(accounts, &AccountService::sign_in));
    router.add("POST", "/v1/auth/credential",
               bind(accounts, &AccountService::sign_in_with_credential));
    router.add("POST", "/v1/auth/signout", bind(accounts, &AccountService::sign_out));
    router.add("GET", "/v1/auth/me", bind(accounts, &AccountService::me));
    router.add("POST", "/v1/db/get", bind(database, &DatabaseService::get));
    router.add("POST", "/v1/db/set", bind(database, &DatabaseService::set));
    router.add("POST", "/v1/db/remove", bind(database, &DatabaseService::remove));
    router.add("POST", "/v1/config/fetch", bind(remote_config, &RemoteConfigService::fetch));
    router.add("POST", "/v1/games/signin", bind(games, &GameServicesService::sign_in));
    router.add("POST", "/v1/games/profile", bind(games, &GameServicesService::update_profile));
    router.add("POST", "/v1/games/auth-code", bind(games, &GameServicesService::issue_auth_code));
    router.add("POST", "/v1/games/achievements/unlock",
               bind(games, &GameServicesService::unlock_achievement));
    router.add("GET", "/v1/games/achievements", bind(games, &GameServicesService::achievements));
    router.add("POST", "/v1/games/leaderboards/submit",
               bind(games, &GameServicesService::submit_score));
    router.add("POST", "/v1/games/leaderboards/scores",
               bind(games, &GameServicesService::load_scores));
    router.add("POST", "/v1/games/leaderboards/around",
               bind(games, &GameServicesService::load_around_player));
    router.add("POST", "/v1/games/players", bind(games, &GameServicesService::load_profiles));
    router.add("POST", "/v1/games/account", bind(games, &GameServicesService::link_account));
    router.add("POST", "/v1/analytics/events", bind(analytics, &AnalyticsService::receive));
    router.add("POST", "/v1/ads/request", bind(ads, &AdService::request));
    router.add("POST", "/v1/ads/event", bind(ads, &AdService::event));
    router.add("POST", "/v1/ads/records", bind(ads, &AdService::records));
    router.add("POST", "/v1/lives/reward", bind(lives, &LivesService::reward));
    router.add("POST", "/v1/push/register", bind(push, &PushService::register_instance));
    router.add("POST", "/v1/push/receive", bind(push, &PushService::receive));
    router.add("POST", "/v1/push/send", bind(push, &PushService::send));
    router.add("GET", "/v1/social/app", bind(social, &SocialService::app));
    router.add("POST", "/v1/social/activate", bind(social, &SocialService::activate));
}

// Stores the options and nothing more; the steps that can fail are in create, which can return an
// error.
Server::Server(ServerOptions options) : options_(std::move(options)) {}

// The rules are loaded before anything else, so a bad rules file leaves no directory, config file
// or database behind.
engine::Result<std::unique_ptr<Server>> Server::create(ServerOptions options) {
    auto rules = load_rules(options.rules);
    if (!rules) {
        return engine::Error{rules.error()};
    }
    std::unique_ptr<Server> server(new Server(std::move(options)));
    try {
        // A folder is needed just for a database file: with a database URL there is none to make,
        // and a bare file name has no parent path.
        if (server->options_.database_url.empty() && server->options_.database.has_parent_path()) {
            std::filesystem::create_directories(server->options_.database.parent_path());
        }
        // The file is put in place before Parts is built, because the remote config service is
        // constructed on the same path.
        if (server->options_.ship_default_remote_config) {
            ship_remote_config(server->options_.remote_config);
        }
        server->parts_ = std::make_unique<Parts>(server->options_, std::move(*rules));
    } catch (const std::exception& e) {
        // Exceptions from building the storage and services become an error for the caller. The
        // half-built server is destroyed on this return; its stop finds no threads and leaves at
        // once, before it would use http_.
        return engine::Error{e.what()};
    }
    server->http_ =
        std::make_unique<HttpServer>(server->io_, server->parts_->router, server->options_.http);
    // The dashboard answers its page directly and not through the router. The handler keeps a
    // plain pointer to Parts, so it must not be called once the server has let go of them.
    server->http_->set_page_handler(Dashboard::path,
                                    [parts = server->parts_.get()](auto& request, auto& address) {
                                        return parts->dashboard.handle(request, address);
                                    });
    return server;
}

Server::~Server() {
    stop();
}

// Checks the address, listens, and only then starts threads, so a failure in either of the first
// two steps leaves nothing running. The address has to be numeric: a host name such as localhost
// is refused, because make_address looks nothing up.
engine::Result<void> Server::start() {
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(options_.address, ec);
    if (ec) {
        return engine::Error{"\"" + options_.address + "\" is not an IP address"};
    }
    auto listening = http_->listen({address, options_.port});
    if (!listening) {
        return listening;
    }
    // The guard counts as outstanding work, so that run does not return in a quiet moment and end
    // the workers.
    work_ =
        std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
            io_.get_executor());
    // This is the same count that sizes the reader pool, with at least one worker: 0 threads in
    // the options still starts one.
    for (int i = 0; i < std::max(1, options_.threads); ++i) {
        threads_.emplace_back([this] { run_io(); });
    }
    ServerLog::info("listening", {{"address", options_.address},
                                  {"port", port()},
                                  {"database", masked_url(options_.database_location())}});
    return {};
}

// Sessions catch what a request may throw; this is the last line behind them, so that a fault
// in one handler costs that handler, never a worker thread or the process.
void Server::run_io() {
    // A normal return from run means that the context was stopped or has run out of work, and the
    // thread ends. After an exception the context is not stopped, so run can be called again
    // without a restart.
    while (true) {
        try {
            io_.run();
            return;
        } catch (const std::exception& e) {
            ServerLog::error("handler-escaped", {{"reason", e.what()}});
        }
    }
}

// An empty threads_ stands for "not running", so a second call, or the destructor after an
// explicit stop, does nothing. It must not be called from a worker, which would then try to join
// itself.
void Server::stop() {
    if (threads_.empty()) {
        return;
    }
    http_->stop();
    work_.reset();
    // Makes run return once the handlers in progress are done; those still queued are not run. The
    // joins that follow matter because handlers use parts_, which must outlive the last of them.
    io_.stop();
    for (auto& thread : threads_) {
        thread.join();
    }
    threads_.clear();
    ServerLog::info("stopped");
}

// Asks the HTTP server and not the options, and so needs create to have finished.
unsigned short Server::port() const {
    return http_->port();
}

} // namespace server

namespace server {

// Answers a request in the calling thread without a network connection, through the same routes
// and token resolver as one that came over HTTP.
ApiResponse Server::handle(const ApiRequest& request) const {
    return parts_->router.handle(request);
}

} // namespace server
