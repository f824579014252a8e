/*
 * Connects to the rooms endpoint over WebSocket and exchanges text messages, one per frame, so no
 * length prefix is needed. The constructor blocks until the handshake is done; after that, reads,
 * writes and the close run on the stream's strand. As start(), send() and close() capture
 * shared_from_this(), a shared_ptr must own the peer first.
 */
#include "bench/rooms/WsBenchPeer.h"

#include <boost/asio/post.hpp>

namespace rooms::bench {

namespace beast = boost::beast;
using boost::asio::ip::tcp;

WsBenchPeer::WsBenchPeer(boost::asio::io_context& io, unsigned short port)
    : ws_(boost::asio::make_strand(io)) {
    auto& socket = beast::get_lowest_layer(ws_).socket();
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    socket.set_option(tcp::no_delay(true));
    ws_.handshake("127.0.0.1", "/rooms");
    ws_.text(true);
}

void WsBenchPeer::start(Handler handler) {
    handler_ = std::move(handler);
    boost::asio::post(ws_.get_executor(), [self = shared_from_this()] { self->read(); });
}

void WsBenchPeer::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            return;
        }
        const auto data = self->buffer_.data();
        // flat_buffer keeps the message in one contiguous block, so a single view covers it. The
        // view is valid only until consume() below.
        self->handler_(std::string_view(static_cast<const char*>(data.data()), data.size()));
        // Without this the next message would be appended to the current one.
        self->buffer_.consume(self->buffer_.size());
        self->read();
    });
}

void WsBenchPeer::send(std::string frame) {
    // Counted before the post, so the figure includes frames that have not reached queue_ yet.
    queued_.fetch_add(1, std::memory_order_relaxed);
    boost::asio::post(ws_.get_executor(),
                      [self = shared_from_this(), f = std::move(frame)]() mutable {
                          self->queue_.push_back(std::move(f));
                          // The stream allows one outstanding write, so a new one starts only when
                          // this frame is alone in the queue.
                          if (self->queue_.size() == 1) {
                              self->write_next();
                          }
                      });
}

void WsBenchPeer::write_next() {
    ws_.async_write(boost::asio::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        self->queue_.pop_front();
                        self->queued_.fetch_sub(1, std::memory_order_relaxed);
                        if (!ec && !self->queue_.empty()) {
                            self->write_next();
                        }
                    });
}

void WsBenchPeer::close() {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this()] {
        beast::error_code ec;
        // Closes the TCP socket directly, with no WebSocket close handshake; pending operations
        // then finish with an error.
        beast::get_lowest_layer(self->ws_).socket().close(ec);
    });
}

} // namespace rooms::bench
