#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

namespace rooms {

class RoomServer;

// A bare listener for the rooms endpoint on its own port: accepts TCP, reads the HTTP
// upgrade request and hands the connection to the RoomServer. The server application serves
// rooms through its HTTP layer instead; tests and benchmarks use this. Destroy the listener
// before the server.
class RoomListener {
public:
    // Port 0 picks a free port; see port().
    RoomListener(boost::asio::io_context& io, RoomServer& server,
                 const boost::asio::ip::tcp::endpoint& endpoint);
    ~RoomListener();
    unsigned short port() const { return port_; }

private:
    struct State;
    std::shared_ptr<State> state_;
    unsigned short port_ = 0;
};

} // namespace rooms
