// quorvel-server: the game's backend (accounts, JSON database, remote configuration, game
// services, analytics and, when built with it, the realtime rooms relay) on one HTTP port.

#include "platform/engine/AtomicFile.h"
#include "server/Server.h"
#include "server/ServerLog.h"
#include "server/ads/AdService.h"
#include "server/analytics/AnalyticsService.h"
#include "server/analytics/EventListing.h"
#include "server/dashboard/DashboardFigures.h"
#include "server/dashboard/FiguresReport.h"
#include "server/push/PushSender.h"
#include "server/store/DatabaseCopy.h"
#include "server/store/DatabaseLocation.h"
#include "server/store/Schema.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#ifdef QUORVEL_HAS_ROOMS
#include "server/matches/SavedRooms.h"
#include "server/rooms/RoomServerThread.h"
#endif
#ifdef QUORVEL_HAS_CLUSTER
#include "server/cluster/ClusterNode.h"
#include "server/cluster/SharedFetchThrottle.h"
#ifdef QUORVEL_HAS_ROOMS
#include "server/cluster/RelayLobby.h"
#endif

#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Picks the first usable base directory, counting a variable that is set but empty as not set.
// With HOME=/home/u and no XDG_DATA_HOME the result is /home/u/.local/share/quorvel-server. It
// only builds the path and creates no directory.
fs::path default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "quorvel-server";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local/share/quorvel-server";
    }
    return fs::current_path() / "quorvel-server-data";
}

bool parse_listen(const std::string& text, server::ServerOptions& options) {
    // The last colon separates the port, so an IPv6 address keeps its own: "::1:8787" gives
    // address "::1" and port 8787. A text without an address, such as ":8787", is refused.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    try {
        // stoi throws on text that does not start with a number and on one too large for int; both
        // end as false in the catch below.
        auto port = std::stoi(text.substr(colon + 1));
        if (port < 0 || port > 65535) {
            return false;
        }
        // The options are written only after the port has passed its range check, so a refused
        // port leaves them unchanged. Port 0 is accepted and lets the system choose; serve reads
        // the real one back from the server.
        options.address = text.substr(0, colon);
        options.port = static_cast<unsigned short>(port);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

server::LogSeverity severity_named(const std::string& name) {
    if (name == "debug") {
        return server::LogSeverity::Debug;
    }
    if (name == "warning") {
        return server::LogSeverity::Warning;
    }
    if (name == "error") {
        return server::LogSeverity::Error;
    }
    // The --log-level check admits four names, so from the command line only "info" gets this far.
    return server::LogSeverity::Info;
}

// Runs `print` on the database, which must exist (a report never creates one). It is opened
// read-only: beside a running server a reader must leave the server's files to it.
template <typename Print>
int with_database(const std::string& database, Print print) {
    if (!server::is_postgres_url(database) && !fs::exists(database)) {
        std::fprintf(stderr, "quorvel-server: no database at %s\n", database.c_str());
        return 1;
    }
    try {
        auto db = server::open_database(database, server::OpenMode::ReadOnly);
        server::require_current_schema(*db);
        std::fputs(print(*db).c_str(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel-server: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Days left empty are filled in by DateRange::parse. By the options' help that is 29 days before
// the last day up to today, 30 days in all.
struct ReportOptions {
    std::string format = "text";
    std::string from, to;
};

// The dashboard's figures for a range of days; as text they are followed by the count of
// every event per day.
int report(const std::string& database, const ReportOptions& options) {
    // The range is checked before the database is opened: a bad one is a usage error with code 2,
    // while database trouble gives 1.
    auto range = server::DateRange::parse(options.from, options.to, server::system_now_ms());
    if (!range) {
        std::fprintf(stderr, "quorvel-server: %s\n", range.error().c_str());
        return 2;
    }
    return with_database(database, [&](server::Database& db) {
        auto figures = server::dashboard_figures(db, *range);
        // The CSV output stays a single table, so the event counts are left out of it.
        if (options.format == "csv") {
            return server::figures_as_csv(figures);
        }
        return server::figures_as_text(figures, *range) + "\n" +
               server::AnalyticsService::report(db);
    });
}

// The operator's side of the house advertising network, on the database the server uses (a
// running server sees the change at its next advertising request).
struct AdsCommand {
    // main fills in these pointers, and the CLI11 app owns what they point to, so they are valid
    // only while that app lives. run_ads asks each which one was parsed; id serves both enable and
    // disable.
    CLI::App* add = nullptr;
    CLI::App* list = nullptr;
    CLI::App* enable = nullptr;
    CLI::App* disable = nullptr;
    CLI::App* report = nullptr;
    std::string file;
    std::int64_t id = 0;
};

// Adds the advertisements of a JSON file (one object, or an array of them): all or, when
// one is not fit, none.
int add_ads(server::Database& db, const fs::path& file) {
    auto text = engine::read_file(file);
    if (!text) {
        std::fprintf(stderr, "quorvel-server: cannot read %s\n", text.error().c_str());
        return 1;
    }
    auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        std::fprintf(stderr, "quorvel-server: %s is not JSON\n", file.c_str());
        return 1;
    }
    if (!json.is_array()) {
        json = nlohmann::ordered_json::array({json});
    }
    std::vector<server::HouseAd> ads;
    for (std::size_t i = 0; i < json.size(); ++i) {
        auto ad = server::HouseAd::from_json(json[i]);
        if (!ad) {
            std::fprintf(stderr, "quorvel-server: advertisement %zu: %s; nothing added\n", i,
                         ad.error().c_str());
            return 1;
        }
        ads.push_back(std::move(*ad));
    }
    for (auto& ad : ads) {
        const auto id = server::AdService::add(db, std::move(ad), server::system_now_ms());
        std::printf("added advertisement %lld\n", static_cast<long long>(id));
    }
    return 0;
}

// The inventory and its report only read; the changes write through SQLite's own locking,
// waiting for a running server's writes (both on one database at once are safe).
int run_ads(const AdsCommand& command, const std::string& database) {
    if (command.report->parsed()) {
        return with_database(database, server::AdService::report);
    }
    if (command.list->parsed()) {
        return with_database(database, [](server::Database& db) {
            std::string out;
            for (const auto& ad : server::AdService::list(db)) {
                out += ad.to_json().dump() + "\n";
            }
            return out;
        });
    }
    try {
        auto opened = server::open_database(database);
        auto& db = *opened;
        server::migrate(db);
        if (command.add->parsed()) {
            return add_ads(db, command.file);
        }
        if (!server::AdService::set_active(db, command.id, command.enable->parsed())) {
            std::fprintf(stderr, "quorvel-server: no advertisement %lld\n",
                         static_cast<long long>(command.id));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel-server: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Moves a node's SQLite file into an empty PostgreSQL database for several nodes to share:
// all of it or, when anything fails, nothing.
int copy_db(const std::string& from, const std::string& to) {
    // A wrong kind of target is a usage error and returns 2; a missing source file or a failed
    // copy returns 1.
    if (!server::is_postgres_url(to)) {
        std::fprintf(stderr, "quorvel-server: --to wants a PostgreSQL URL, postgresql://...\n");
        return 2;
    }
    if (!fs::is_regular_file(from)) {
        std::fprintf(stderr, "quorvel-server: no database at %s\n", from.c_str());
        return 1;
    }
    // The target URL may hold a password, so the log entry and the closing line use this masked
    // form.
    const auto shown = server::masked_url(to);
    server::ServerLog::info("copy-db", {{"from", from}, {"to", shown}});
    try {
        auto target = server::open_database(to);
        std::int64_t total = 0;
        for (const auto& table : server::copy_database(from, *target)) {
            std::printf("%s: %lld rows\n", table.table.c_str(), static_cast<long long>(table.rows));
            // Tables of 3 and 5 rows make a total of 8 in the closing line.
            total += table.rows;
        }
        std::printf("copied %lld rows from %s to %s\n", static_cast<long long>(total), from.c_str(),
                    shown.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel-server: %s; nothing copied\n", e.what());
        return 1;
    }
    return 0;
}

// The operator's token is read from its file (the server keeps only its hash) and never
// printed; the message's id is.
int send_push(const std::string& token_file, server::PushRequest request) {
    auto text = engine::read_file(token_file);
    if (token_file.empty() || !text) {
        std::fprintf(stderr, "quorvel-server: push needs --operator-token-file\n");
        return 2;
    }
    // Trailing blanks and line ends are cut, since a text file often ends in a newline that is not
    // part of the token: for "abc\n" end is 2 and the first three characters stay. A file of
    // blanks alone gives an empty token. Leading blanks are kept.
    auto end = text->find_last_not_of(" \t\r\n");
    request.operator_token = end == std::string::npos ? "" : text->substr(0, end + 1);
    // The request was taken by value, so the token is written into this function's copy and not
    // into main's.
    auto sent = server::send_push(request);
    if (!sent) {
        std::fprintf(stderr, "quorvel-server: %s\n", sent.error().c_str());
        return 1;
    }
    std::printf("sent message %lld\n", static_cast<long long>(*sent));
    return 0;
}

// Several nodes share one Redis: where it is and how this node is known to the others.
struct ClusterSettings {
    std::string redis; // empty: a single node, nothing shared
    std::string node_id;
    std::string node_address;
    int heartbeat_ttl_ms = 6000;
    int start_wait_s = 30; // how long a start waits for Redis to answer
};

// The rooms relay's settings from the command line.
struct RelaySettings {
    int threads = 1;
    double message_rate = 120;
    std::size_t connections_per_address = 64;
    std::size_t rooms_per_address = 32;
    std::size_t tickets_per_address = 10;
    std::size_t shard_capacity = 1024; // the relay's own default (RoomServerOptions)
};

#ifdef QUORVEL_HAS_CLUSTER
// The node's first connection to Redis. Nodes and Redis may start in any order (a service
// manager starts them together), so a Redis that does not answer yet is asked again, 100 ms
// doubling up to 2 s, for `wait` at most, each wait logged as "redis-waiting". `pause` waits
// and says whether a stop was asked for meanwhile, which ends the waiting.
engine::Result<std::unique_ptr<cluster::RedisClient>>
connect_at_start(const std::string& text, std::chrono::seconds wait,
                 const std::function<bool(std::chrono::milliseconds)>& pause_or_stop) {
    auto url = cluster::RedisUrl::parse(text);
    if (!url) {
        return engine::Error{url.error()};
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(100);
    for (int attempt = 1;; ++attempt) {
        auto redis = cluster::RedisClient::connect(*url);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (redis || left <= std::chrono::milliseconds::zero()) {
            return redis;
        }
        pause = std::min(pause, left);
        server::ServerLog::warning("redis-waiting", {{"attempt", attempt},
                                                     {"retry_in_ms", pause.count()},
                                                     {"gives_up_in_ms", left.count()},
                                                     {"reason", redis.error()}});
        if (pause_or_stop(pause)) {
            return redis;
        }
        pause = std::min(pause * 2, std::chrono::milliseconds(2000));
    }
}
#endif

int serve(server::ServerOptions options, [[maybe_unused]] const RelaySettings& relay,
          [[maybe_unused]] const ClusterSettings& cluster) {
    [[maybe_unused]] const std::string address = options.address;
    // Taken over before anything starts: a SIGTERM that comes as soon as "listening" is
    // logged (a supervisor, a test) is then a clean stop, not the default kill.
    boost::asio::io_context signals_io;
    boost::asio::signal_set signals(signals_io, SIGINT, SIGTERM);
    bool stopping = false;
    signals.async_wait([&stopping](const boost::system::error_code&, int signal) {
        server::ServerLog::info("shutdown", {{"signal", signal}});
        stopping = true;
    });
#ifdef QUORVEL_HAS_CLUSTER
    // The remote-configuration fetches are counted for the whole cluster, on a connection of
    // their own (they come from the HTTP workers, the heartbeat from its own thread).
    if (!cluster.redis.empty()) {
        auto redis = connect_at_start(cluster.redis, std::chrono::seconds(cluster.start_wait_s),
                                      [&](std::chrono::milliseconds pause) {
                                          signals_io.run_for(pause);
                                          return stopping;
                                      });
        if (!redis && stopping) {
            return 0; // stopped while waiting: nothing had started
        }
        if (!redis) {
            server::ServerLog::error("start-failed", {{"reason", redis.error()}});
            return 1;
        }
        options.fetch_throttle = std::make_shared<cluster::SharedFetchThrottle>(
            std::move(redis.value()),
            cluster.node_id.empty() ? address + "/" + std::to_string(::getpid()) : cluster.node_id);
    }
#endif
    [[maybe_unused]] const unsigned short rooms_port = options.port;
    auto created = server::Server::create(std::move(options));
    if (!created) {
        server::ServerLog::error("start-failed", {{"reason", created.error()}});
        return 1;
    }
    auto& srv = **created;
#ifdef QUORVEL_HAS_CLUSTER
    // Declared before the relay so that it outlives it: the node leaves the cluster (its rooms
    // unlisted) only once the relay is down.
    std::unique_ptr<cluster::ClusterNode> node;
#endif
#ifdef QUORVEL_HAS_ROOMS
    rooms::RoomServerOptions rooms_options;
    rooms_options.messages_per_second = relay.message_rate;
    rooms_options.message_burst = 2 * relay.message_rate;
    rooms_options.max_connections_per_address = relay.connections_per_address;
    rooms_options.max_rooms_per_address = relay.rooms_per_address;
    rooms_options.max_tickets_per_address = relay.tickets_per_address;
    rooms_options.shard_capacity = relay.shard_capacity;
    rooms_options.account_of_token = [&srv](const std::string& token) {
        return srv.account_of_token(token);
    };
    rooms_options.record_result = [&srv](rooms::MatchResult result) {
        srv.record_match(std::move(result));
    };
    rooms_options.lives_wait = [&srv](const std::string& uid) { return srv.lives_wait(uid); };
    rooms::RoomServerThread rooms(rooms_options, relay.threads);
    // The rooms of the game this node held when it last stopped cleanly, held again before any
    // connection comes in, so that their players take their places back within the grace. A
    // stop longer than the grace ended them: their players gave up and were told so.
    const std::string rooms_node =
        cluster.redis.empty()
            ? std::string()
            : (cluster.node_id.empty() ? address + ":" + std::to_string(rooms_port)
                                       : cluster.node_id);
    try {
        const auto saved = srv.saved_rooms().take(rooms_node, rooms_options.max_rooms,
                                                  rooms_options.rejoin_grace.count());
        if (!saved.empty()) {
            const std::size_t held = rooms.server().restore(saved);
            server::ServerLog::info("rooms-restored", {{"saved", saved.size()}, {"held", held}});
        }
    } catch (const std::exception& e) {
        server::ServerLog::warning("rooms-not-restored", {{"reason", e.what()}});
    }
    // A node of a cluster takes rooms connections only once it is in the cluster: its room ids
    // come from the shared lobby, so a room made before would not be known to the others.
    std::atomic<bool> rooms_ready{cluster.redis.empty()};
    srv.http().set_upgrade_handler("/rooms", [&rooms, &rooms_ready](auto stream, auto request) {
        if (rooms_ready.load(std::memory_order_acquire)) {
            rooms.server().accept(std::move(stream), std::move(request));
        }
    });
#endif
    if (auto started = srv.start(); !started) {
        server::ServerLog::error("start-failed", {{"reason", started.error()}});
        return 1;
    }
#ifdef QUORVEL_HAS_CLUSTER
    if (!cluster.redis.empty()) {
        const std::string own = address + ":" + std::to_string(srv.port());
        const std::string node_id = cluster.node_id.empty() ? own : cluster.node_id;
        auto joined = cluster::ClusterNode::start(
            {cluster.redis, node_id, cluster.node_address.empty() ? own : cluster.node_address,
             std::chrono::milliseconds(cluster.heartbeat_ttl_ms)});
        if (!joined) {
            server::ServerLog::error("start-failed", {{"reason", joined.error()}});
            srv.stop();
            return 1;
        }
        node = std::move(joined.value());
#ifdef QUORVEL_HAS_ROOMS
        // The relay's lobby has a connection of its own, so neither it nor the heartbeat
        // waits for the other.
        auto redis = cluster::RedisClient::connect(*cluster::RedisUrl::parse(cluster.redis));
        if (!redis) {
            server::ServerLog::error("start-failed", {{"reason", redis.error()}});
            srv.stop();
            return 1;
        }
        rooms.server().set_cluster(
            std::make_shared<cluster::RelayLobby>(std::move(redis.value()), node_id));
        rooms_ready.store(true, std::memory_order_release);
#endif
    }
#endif
    signals_io.run();
#ifdef QUORVEL_HAS_ROOMS
    // A clean stop keeps the matches going: the next start on this database holds their rooms
    // again for the grace.
    const auto saved = rooms.server().shut_down_saving();
    try {
        srv.saved_rooms().save(rooms_node, saved);
        server::ServerLog::info("rooms-saved", {{"rooms", saved.size()}});
    } catch (const std::exception& e) {
        server::ServerLog::error("rooms-not-saved", {{"reason", e.what()}});
    }
#endif
    srv.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"quorvel-server: accounts, JSON database, remote configuration, game services "
                 "and analytics for Quorvel"};
    server::ServerOptions options;
    auto data_dir = default_data_dir();
    std::string listen = "127.0.0.1:8787";
    std::string db_path;
    std::string remote_config;
    std::string log_level = "info";
    int token_days = 30;
    int fetch_window_seconds = 3600;

    app.add_option("--listen", listen, "ADDR:PORT to listen on (loopback by default)");
    app.set_config("--config", "",
                   "settings file: one `option = value` a line (db = ..., listen = ...)");
    app.add_option("--db", db_path,
                   "SQLite database file (default: " + (data_dir / "quorvel.db").string() +
                       ") or PostgreSQL URL, postgresql://USER@HOST:PORT/NAME");
    app.add_option("--rules", options.rules, "database access rules file (default: built in)");
    app.add_option("--remote-config", remote_config,
                   "remote configuration values, a JSON object (default: remote-config.json "
                   "beside the database)");
    app.add_option("--threads", options.threads,
                   "HTTP worker threads (default: one a core, 2 to 16)")
        ->check(CLI::Range(1, 256));
    // One shard a core: the relayed calls a second grow with the shards up to the core count
    // and measured highest there (docs/rooms.md, Threads); an idle shard costs a sleeping thread.
    RelaySettings relay;
    relay.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 256U));
#ifdef QUORVEL_HAS_ROOMS
    // A load test lifts the rate limit and the bounds per address to measure the relay itself
    // from one machine; the defaults protect a public server from a flood and from one
    // address taking every connection, room or place.
    const rooms::RoomServerOptions defaults;
    relay.message_rate = defaults.messages_per_second;
    relay.connections_per_address = defaults.max_connections_per_address;
    relay.rooms_per_address = defaults.max_rooms_per_address;
    relay.tickets_per_address = defaults.max_tickets_per_address;
    app.add_option("--rooms-message-rate", relay.message_rate,
                   "frames a second one rooms client may send, with bursts of twice as many")
        ->check(CLI::Range(1.0, 1e9));
    app.add_option("--rooms-connections-per-address", relay.connections_per_address,
                   "rooms connections open at once from one network address")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--rooms-rooms-per-address", relay.rooms_per_address,
                   "rooms one network address may have created and still open")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--rooms-tickets-per-address", relay.tickets_per_address,
                   "on a node of a cluster: places in rooms of other nodes one network address "
                   "may be sent to a minute")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--rooms-threads", relay.threads,
                   "threads of the rooms relay, apart from the HTTP workers, each with rooms of "
                   "its own (default: one a core, the fastest measured; docs/rooms.md)")
        ->check(CLI::Range(1, 256));
    app.add_option("--rooms-shard-capacity", relay.shard_capacity,
                   "connections a relay thread takes before new ones go to the next (0: spread "
                   "every new connection to the thread with the fewest; docs/rooms.md)")
        ->check(CLI::Range(0, 1000000));
#endif
    app.add_option("--token-days", token_days, "days a sign-in token stays valid")
        ->check(CLI::Range(1, 3650));
    app.add_option("--fetch-limit", options.fetch_limit,
                   "remote-configuration fetches a client may make per window")
        ->check(CLI::Range(1, 100000));
    app.add_option("--fetch-window", fetch_window_seconds, "the fetch window, in seconds")
        ->check(CLI::Range(1, 86400 * 7));
    app.add_option("--log-level", log_level, "debug, info, warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));

    ClusterSettings cluster;
#ifdef QUORVEL_HAS_CLUSTER
    app.add_option("--redis", cluster.redis,
                   "redis://[:password@]host[:port][/db] shared by several nodes (none: a single "
                   "node); put a password in the --config file, not on the command line");
    app.add_option("--node-id", cluster.node_id,
                   "this node's name in the cluster (default: "
                   "its listen address)");
    app.add_option("--node-address", cluster.node_address,
                   "HOST:PORT where clients reach this node (default: its listen address)");
    app.add_option("--heartbeat-ttl-ms", cluster.heartbeat_ttl_ms,
                   "how long after its last heartbeat a silent node counts as gone")
        ->check(CLI::Range(300, 600000));
    app.add_option("--redis-start-wait", cluster.start_wait_s,
                   "seconds a start waits for Redis to answer, asking again with backoff "
                   "(nodes and Redis may start in any order)")
        ->check(CLI::Range(0, 3600));
#endif

    std::string operator_token_file;
    app.add_option("--operator-token-file", operator_token_file,
                   "file holding the operator token that opens the dashboard (no file: no "
                   "dashboard)");

    ReportOptions report_options;
    auto* report_cmd =
        app.add_subcommand("report", "print the dashboard's figures and the events per day");
    report_cmd->add_option("--db", db_path, "SQLite database file or PostgreSQL URL");
    report_cmd->add_option("--format", report_options.format, "text or csv")
        ->check(CLI::IsMember({"text", "csv"}));
    report_cmd->add_option("--from", report_options.from,
                           "first day, YYYY-MM-DD (default: 29 days before --to)");
    report_cmd->add_option("--to", report_options.to, "last day, YYYY-MM-DD (default: today, UTC)");
    auto* events_cmd =
        app.add_subcommand("events", "list the stored analytics events, one a line, by session");
    events_cmd->add_option("--db", db_path, "SQLite database file or PostgreSQL URL");
    server::PushRequest push;
    auto* push_cmd = app.add_subcommand(
        "push", "send a push message to one instance of the game through a running server "
                "(with --operator-token-file, the server's operator token)");
    push_cmd->add_option("--server", push.server, "the server, http://HOST:PORT")->required();
    push_cmd->add_option("--instance", push.instance_token, "the instance token")->required();
    push_cmd->add_option("--title", push.title, "the message's title")->required();
    push_cmd->add_option("--body", push.body, "the message's text");

    std::string copy_from, copy_to;
    auto* copy_cmd = app.add_subcommand(
        "copy-db", "copy a stopped node's SQLite database into an empty PostgreSQL database, "
                   "all or nothing (docs/deploying.md)");
    copy_cmd->add_option("--from", copy_from, "the SQLite database file, opened read-only")
        ->required();
    copy_cmd
        ->add_option("--to", copy_to,
                     "the PostgreSQL URL, postgresql://USER@HOST:PORT/NAME (password from "
                     "PGPASSWORD or PGPASSFILE rather than the command line)")
        ->required();

    AdsCommand ads;
    auto* ads_cmd = app.add_subcommand("ads", "the house advertisements: add, list, enable, "
                                              "disable, report");
    ads_cmd->add_option("--db", db_path, "SQLite database file or PostgreSQL URL");
    ads_cmd->require_subcommand(1);
    ads_cmd->fallthrough();
    ads.add = ads_cmd->add_subcommand("add", "add the advertisements of a JSON file");
    ads.add->add_option("file", ads.file, "one advertisement (a JSON object) or an array")
        ->required();
    ads.list = ads_cmd->add_subcommand("list", "print the inventory, one JSON object a line");
    ads.enable = ads_cmd->add_subcommand("enable", "serve an advertisement again");
    ads.enable->add_option("id", ads.id, "its id")->required();
    ads.disable = ads_cmd->add_subcommand("disable", "stop serving an advertisement");
    ads.disable->add_option("id", ads.id, "its id")->required();
    ads.report = ads_cmd->add_subcommand("report", "count requests, fills, impressions, clicks "
                                                   "and rewards per device");

    CLI11_PARSE(app, argc, argv);

    server::ServerLog::set_level(severity_named(log_level));
    if (server::is_postgres_url(db_path)) {
        options.database_url = db_path;
    } else {
        options.database = db_path.empty() ? data_dir / "quorvel.db" : fs::path(db_path);
    }
    if (report_cmd->parsed()) {
        return report(options.database_location(), report_options);
    }
    if (!operator_token_file.empty()) {
        auto token = server::OperatorToken::from_file(operator_token_file);
        if (!token) {
            std::fprintf(stderr, "quorvel-server: %s\n", token.error().c_str());
            return 2;
        }
        options.operator_token = std::move(*token);
    }
    if (events_cmd->parsed()) {
        return with_database(options.database_location(), server::list_events);
    }
    if (ads_cmd->parsed()) {
        return run_ads(ads, options.database_location());
    }
    if (copy_cmd->parsed()) {
        return copy_db(copy_from, copy_to);
    }
    if (push_cmd->parsed()) {
        return send_push(operator_token_file, push);
    }
    if (!parse_listen(listen, options)) {
        std::fprintf(stderr, "quorvel-server: --listen wants ADDR:PORT, got \"%s\"\n",
                     listen.c_str());
        return 2;
    }
    auto db_dir = options.database_url.empty() && options.database.has_parent_path()
                      ? options.database.parent_path()
                      : fs::path(".");
    options.remote_config =
        remote_config.empty() ? db_dir / "remote-config.json" : fs::path(remote_config);
    options.ship_default_remote_config = true;
    options.token_lifetime_ms = token_days * 24LL * 3600 * 1000;
    options.fetch_window_ms = fetch_window_seconds * 1000LL;
    return serve(std::move(options), relay, cluster);
}
