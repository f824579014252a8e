#pragma once

#include "server/rooms/RoomServerOptions.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <memory>

namespace rooms {

class RoomRelay;

// The realtime rooms endpoint of the server. The HTTP layer hands it every connection whose
// request asked for the WebSocket upgrade on the rooms path; from then on the connection is the
// relay's. Safe to call from any thread of the io_context; the relay runs on its own strand.
class RoomServer {
public:
    RoomServer(boost::asio::io_context& io, RoomServerOptions options = {});
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;
    // Closes every connection ("going away") and disposes of every room.
    ~RoomServer();

    void accept(boost::beast::tcp_stream stream,
                boost::beast::http::request<boost::beast::http::string_body> request);

    std::size_t room_count() const;
    std::size_t connection_count() const;
    // The most that has waited to go out to any one connection: what flow control bounds.
    std::size_t peak_queued_bytes() const;

private:
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    std::shared_ptr<RoomRelay> relay_;
};

} // namespace rooms
