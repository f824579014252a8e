/*
 * Connects to a relay on the loopback address and exchanges length-prefixed frames with it.
 * Reading alternates between header and body, hands each body to the handler and ends at the first
 * error. Sending goes through a queue that is touched only on the strand, so callers need no lock
 * of their own. The posted and asynchronous steps capture shared_from_this(), so a shared_ptr must
 * own the peer before start(), send() or close() is called.
 */
#include "bench/rooms/TcpBenchPeer.h"

#include "bench/rooms/TcpRelay.h"

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace rooms::bench {

using boost::asio::ip::tcp;
using boost::system::error_code;

TcpBenchPeer::TcpBenchPeer(boost::asio::io_context& io, unsigned short port)
    : strand_(boost::asio::make_strand(io)), socket_(strand_) {
    socket_.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    socket_.set_option(tcp::no_delay(true));
}

void TcpBenchPeer::start(Handler handler) {
    handler_ = std::move(handler);
    boost::asio::post(strand_, [self = shared_from_this()] { self->read_header(); });
}

void TcpBenchPeer::read_header() {
    boost::asio::async_read(socket_, boost::asio::buffer(header_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                                if (!ec) {
                                    self->read_body(TcpRelay::decode_size(self->header_));
                                }
                            });
}

void TcpBenchPeer::read_body(std::uint32_t size) {
    body_.resize(size);
    boost::asio::async_read(socket_, boost::asio::buffer(body_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                                if (!ec) {
                                    // The next read refills body_, so the handler has to run
                                    // before read_header() starts the loop again.
                                    self->handler_(self->body_);
                                    self->read_header();
                                }
                            });
}

void TcpBenchPeer::send(std::string frame) {
    queued_.fetch_add(1, std::memory_order_relaxed);
    boost::asio::post(strand_, [self = shared_from_this(), f = std::move(frame)] {
        self->queue_.push_back(TcpRelay::frame(f));
        // A size of 1 means no other frame is in the queue. Only then does a write start here, as
        // two running at once could mix their bytes.
        if (self->queue_.size() == 1) {
            self->write_next();
        }
    });
}

void TcpBenchPeer::write_next() {
    // The buffer points into the front string, so that string stays queued until the write
    // completes; push_back() on a deque does not move it.
    boost::asio::async_write(socket_, boost::asio::buffer(queue_.front()),
                             [self = shared_from_this()](error_code ec, std::size_t) {
                                 self->queue_.pop_front();
                                 self->queued_.fetch_sub(1, std::memory_order_relaxed);
                                 if (!ec && !self->queue_.empty()) {
                                     self->write_next();
                                 }
                             });
}

void TcpBenchPeer::close() {
    boost::asio::post(strand_, [self = shared_from_this()] {
        error_code ec;
        self->socket_.close(ec);
    });
}

} // namespace rooms::bench
