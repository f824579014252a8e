#pragma once

#include "platform/engine/Result.h"
#include "platform/protocol/MatchResult.h"
#include "server/ServerOptions.h"
#include "server/http/HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

class SavedRooms;

// A whole server: storage, services, routes and the HTTP front, on its own threads.
// `quorvel-server` runs one; the game runs one in-process when no server is configured.
//
//     auto server = server::Server::create(options);   // opens and migrates the database
//     if (!server) { ... server.error() ... }
//     (*server)->start();                              // listening; port() is known now
//     ...
//     (*server)->stop();                               // also done by the destructor
class Server {
public:
    static engine::Result<std::unique_ptr<Server>> create(ServerOptions options);
    ~Server();

    // Starts listening and the worker threads.
    engine::Result<void> start();
    // Stops accepting, ends the worker threads and waits for them. Idempotent.
    void stop();

    unsigned short port() const;
    // Answers one request without the network (the fuzz target uses it).
    ApiResponse handle(const ApiRequest& request) const;
    // The account a sign-in token stands for, or nothing for one unknown, expired or revoked
    // (or of a game-services player). Safe from any thread.
    std::optional<std::string> account_of_token(const std::string& token) const;
    // Counts a match the relay decided in both players' records, on a worker thread, once
    // however often it is reported. Safe from any thread; returns at once.
    void record_match(rooms::MatchResult result);
    // The rooms the relay saved as the server stopped, for its next start. Safe from any thread.
    SavedRooms& saved_rooms();
    // How long until an account has lives again by its record on the server at the server's
    // clock, nothing while it has some. Safe from any thread.
    std::optional<std::chrono::milliseconds> lives_wait(const std::string& uid) const;
    boost::asio::io_context& io_context() { return io_; }
    HttpServer& http() { return *http_; }

private:
    struct Parts;
    explicit Server(ServerOptions options);
    void run_io();

    ServerOptions options_;
    boost::asio::io_context io_;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<HttpServer> http_;
    std::vector<std::thread> threads_;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
};

} // namespace server
