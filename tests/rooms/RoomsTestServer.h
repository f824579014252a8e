#pragma once

#include "server/rooms/RoomListener.h"
#include "server/rooms/RoomServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <thread>

namespace rooms::test {

// The real rooms server on 127.0.0.1 with a free port, on a thread of its own, with timings
// short enough for tests.
class RoomsTestServer {
public:
    static RoomServerOptions fast_options();

    explicit RoomsTestServer(RoomServerOptions options = fast_options());
    ~RoomsTestServer();

    unsigned short port() const { return listener_->port(); }
    RoomServer& server() { return *server_; }

private:
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::unique_ptr<RoomServer> server_;
    std::unique_ptr<RoomListener> listener_;
    std::thread thread_;
};

} // namespace rooms::test
