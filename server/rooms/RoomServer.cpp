#include "server/rooms/RoomServer.h"

#include "server/rooms/BatchingSocket.h"
#include "server/rooms/RoomRelay.h"

#include <boost/asio/post.hpp>

namespace rooms {

using boost::asio::ip::tcp;

RoomServer::RoomServer(boost::asio::io_context& io, RoomServerOptions options)
    : strand_(boost::asio::make_strand(io)),
      relay_(std::make_shared<RoomRelay>(strand_, std::move(options))) {}

RoomServer::~RoomServer() {
    boost::asio::post(strand_, [relay = relay_] { relay->shutdown(); });
}

void RoomServer::accept(boost::beast::tcp_stream stream,
                        boost::beast::http::request<boost::beast::http::string_body> request) {
    // Move the connection onto the relay's strand, so that its reads, writes, pings and timers
    // and the room state are serialised whatever threads run the io_context.
    tcp::socket socket = stream.release_socket();
    boost::system::error_code ec;
    const auto protocol = socket.local_endpoint(ec).protocol();
    if (ec) {
        return;
    }
    const auto native = socket.release(ec);
    if (ec) {
        return;
    }
    RelaySocket moved(strand_);
    moved.assign(protocol, native, ec);
    if (ec) {
        return;
    }
    // Frames are small and answered at once; without this each waits for the peer's delayed
    // acknowledgement of the one before.
    moved.set_option(tcp::no_delay(true), ec);
    boost::asio::post(strand_, [relay = relay_, moved = std::move(moved),
                                request = std::move(request)]() mutable {
        relay->admit(std::move(moved), std::move(request));
    });
}

std::size_t RoomServer::room_count() const {
    return relay_->room_count();
}

std::size_t RoomServer::connection_count() const {
    return relay_->session_count();
}

std::size_t RoomServer::peak_queued_bytes() const {
    return relay_->peak_queued_bytes();
}

} // namespace rooms
