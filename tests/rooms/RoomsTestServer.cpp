#include "tests/rooms/RoomsTestServer.h"

namespace rooms::test {

using boost::asio::ip::tcp;

RoomServerOptions RoomsTestServer::fast_options() {
    RoomServerOptions options;
    options.ping_interval = std::chrono::milliseconds(200);
    options.rejoin_grace = std::chrono::milliseconds(1000);
    options.handshake_timeout = std::chrono::milliseconds(1000);
    options.messages_per_second = 100000;
    options.message_burst = 100000;
    return options;
}

RoomsTestServer::RoomsTestServer(RoomServerOptions options)
    : work_(io_.get_executor()), server_(std::make_unique<RoomServer>(io_, std::move(options))),
      listener_(std::make_unique<RoomListener>(
          io_, *server_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0))) {
    thread_ = std::thread([this] { io_.run(); });
}

RoomsTestServer::~RoomsTestServer() {
    listener_.reset();
    server_.reset();
    work_.reset();
    // Connections close with the server's going-away frame; give them a moment, then stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    io_.stop();
    thread_.join();
}

} // namespace rooms::test
