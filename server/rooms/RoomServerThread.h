#pragma once

#include "server/rooms/RoomServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <thread>
#include <vector>

namespace rooms {

// The rooms relay on threads of its own, apart from the HTTP server's workers: one shard per
// thread, each an io_context of its own, so rooms on different threads share no lock or
// strand for their calls. Connections the HTTP layer upgrades are moved over in
// RoomServer::accept. docs/rooms.md has the measured curve of the thread count.
class RoomServerThread {
public:
    explicit RoomServerThread(RoomServerOptions options = {}, int threads = 1);
    RoomServerThread(const RoomServerThread&) = delete;
    RoomServerThread& operator=(const RoomServerThread&) = delete;
    // Closes every connection ("going away"), then stops the threads.
    ~RoomServerThread();

    RoomServer& server() { return *server_; }
    // The first shard's io_context, for a listener beside the relay.
    boost::asio::io_context& io_context() { return *contexts_.front(); }
    // CPU seconds all the relay's threads have used so far.
    double cpu_seconds();

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    // A shard's io_context, whose services (and the handlers they still hold) can be shut
    // down before it is destroyed.
    struct ShardContext : boost::asio::io_context {
        using boost::asio::execution_context::shutdown;
        using boost::asio::io_context::io_context;
    };

    std::vector<std::unique_ptr<ShardContext>> contexts_;
    std::vector<WorkGuard> work_;
    std::unique_ptr<RoomServer> server_;
    std::vector<std::thread> threads_;
};

} // namespace rooms
