#pragma once

#include "server/rooms/RoomServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <thread>
#include <vector>

namespace rooms {

// The rooms relay on an io_context and threads of its own, apart from the HTTP server's
// workers. The relay is one strand: running it on the workers' io_context only adds hand-offs
// between threads, which made it several times slower per call (docs/rooms.md has the curve).
// Connections the HTTP layer upgrades are moved over in RoomServer::accept.
class RoomServerThread {
public:
    explicit RoomServerThread(RoomServerOptions options = {}, int threads = 1);
    RoomServerThread(const RoomServerThread&) = delete;
    RoomServerThread& operator=(const RoomServerThread&) = delete;
    // Closes every connection ("going away"), then stops the threads.
    ~RoomServerThread();

    RoomServer& server() { return *server_; }
    boost::asio::io_context& io_context() { return io_; }
    // CPU seconds all the relay's threads have used so far.
    double cpu_seconds();

private:
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::unique_ptr<RoomServer> server_;
    std::vector<std::thread> threads_;
};

} // namespace rooms
