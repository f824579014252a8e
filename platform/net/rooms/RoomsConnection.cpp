/*
 * Opens a WebSocket through a chain of asynchronous steps (resolve, connect, handshake), then runs
 * a read loop and a paced write side next to each other. The public calls post their work to one
 * strand, and the resolver, stream and timer complete on it too, so the flags and queues need no
 * lock. Outgoing frames wait in queue_, move as a block to batch_ and are written one by one. A
 * failed setup step or the read loop ends the connection through finish(); the write side leaves
 * that report to the reader.
 */
#include "platform/net/rooms/RoomsConnection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <fmt/format.h>

namespace rooms {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

// The rate becomes a gap between flushes: 20 a second gives 50 ms, while zero or a negative rate
// gives no gap.
RoomsConnection::RoomsConnection(boost::asio::io_context& io, RoomsClientOptions options,
                                 int send_rate, Callbacks callbacks)
    : options_(std::move(options)),
      flush_interval_(send_rate > 0
                          ? std::chrono::steady_clock::duration(std::chrono::seconds(1)) / send_rate
                          : std::chrono::steady_clock::duration::zero()),
      callbacks_(std::move(callbacks)), strand_(boost::asio::make_strand(io)), resolver_(strand_),
      ws_(strand_), flush_timer_(strand_) {}

// The object must already be owned by a shared_ptr. Each pending handler holds another one, which
// keeps the connection alive until its last operation completes.
void RoomsConnection::open() {
    boost::asio::post(strand_, [self = shared_from_this()] {
        self->resolver_.async_resolve(
            self->options_.host, std::to_string(self->options_.port),
            [self](beast::error_code ec, const tcp::resolver::results_type& results) {
                self->on_resolved(ec, results);
            });
    });
}

void RoomsConnection::on_resolved(beast::error_code ec,
                                  const tcp::resolver::results_type& results) {
    // A close() can arrive when the result is already waiting on the strand and can no longer be
    // cancelled, so closing_ is checked even on success.
    if (ec || closing_) {
        finish(ec ? fmt::format("cannot resolve {}: {}", options_.host, ec.message()) : "closed");
        return;
    }
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_after(options_.handshake_timeout);
    stream.async_connect(
        results, [self = shared_from_this()](beast::error_code connect_ec, const tcp::endpoint&) {
            self->on_connected(connect_ec);
        });
}

void RoomsConnection::on_connected(beast::error_code ec) {
    if (ec || closing_) {
        finish(ec ? fmt::format("cannot connect to {}:{}: {}", options_.host, options_.port,
                                ec.message())
                  : "closed");
        return;
    }
    // Frames are already gathered into flushes here, so TCP should not hold small ones back to
    // gather them again.
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
    // The deadline set for connecting would otherwise stay armed; from here on the WebSocket
    // layer's own timeouts take over.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = options_.handshake_timeout;
    // Beast pings once half the idle timeout has passed, so an interval of 5000 ms means a ping
    // after 5 s of silence and a timeout after 10 s.
    timeout.idle_timeout = options_.ping_interval * 2;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(options_.max_message_bytes);
    ws_.async_handshake(fmt::format("{}:{}", options_.host, options_.port), options_.path,
                        [self = shared_from_this()](beast::error_code handshake_ec) {
                            self->on_handshake(handshake_ec);
                        });
}

void RoomsConnection::on_handshake(beast::error_code ec) {
    if (ec) {
        finish(fmt::format("WebSocket handshake failed: {}", ec.message()));
        return;
    }
    // Frames sent before this point have been waiting in queue_, since schedule_flush() does
    // nothing until open_ is set.
    open_ = true;
    ws_.text(true);
    if (callbacks_.on_open) {
        callbacks_.on_open();
    }
    if (closing_) {
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](auto) {});
    } else {
        schedule_flush();
    }
    // Reading starts even when a close is under way, because on_read() is what reports the end.
    read();
}

void RoomsConnection::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->on_read(ec);
    });
}

void RoomsConnection::on_read(beast::error_code ec) {
    if (ec) {
        const auto& reason = ws_.reason();
        if (ec == websocket::error::closed && reason.code != websocket::close_code::none) {
            finish(reason.reason.empty()
                       ? fmt::format("closed ({})", static_cast<int>(reason.code))
                       : fmt::format("closed by the server: {}", reason.reason.c_str()));
        } else {
            finish(closing_ ? "closed" : fmt::format("connection lost: {}", ec.message()));
        }
        return;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value instead of throwing
    // inside the handler.
    auto message = nlohmann::json::parse(beast::buffers_to_string(buffer_.data()), nullptr, false);
    // async_read appends to the buffer, so the old message has to be removed before the next read.
    buffer_.consume(buffer_.size());
    if (message.is_discarded() || !message.is_object()) {
        // Not the server this client speaks to; nothing it says can be trusted further.
        closing_ = true;
        ws_.async_close(
            websocket::close_reason(websocket::close_code::protocol_error, "malformed frame"),
            [self = shared_from_this()](auto) {});
        finish("the server sent a malformed frame");
        return;
    }
    if (callbacks_.on_message) {
        callbacks_.on_message(std::move(message));
    }
    // The next read starts only after the callback returns, so messages are delivered one at a
    // time and in order.
    read();
}

void RoomsConnection::send(std::string frame) {
    boost::asio::post(strand_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
        if (self->closing_ || self->finished_) {
            return;
        }
        self->queue_.push_back(std::move(frame));
        self->schedule_flush();
    });
}

// Safe to call whenever something changes: it returns if a write or a timer will come back to the
// queue anyway. With a 50 ms gap and a flush at 0 ms, a frame at 20 ms arms the timer for 50 ms,
// and one at 30 ms just joins the queue and leaves with it.
void RoomsConnection::schedule_flush() {
    if (!open_ || writing_ || flush_armed_ || queue_.empty()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto due = last_flush_ + flush_interval_;
    if (now >= due) {
        flush();
        return;
    }
    flush_armed_ = true;
    flush_timer_.expires_at(due);
    flush_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        self->flush_armed_ = false;
        if (!ec && !self->closing_) {
            self->flush();
        }
    });
}

void RoomsConnection::flush() {
    last_flush_ = std::chrono::steady_clock::now();
    // batch_ is empty whenever no write is running, so the swap also leaves queue_ empty for new
    // frames.
    batch_.swap(queue_);
    write_next();
}

// Writes the front frame and calls itself from the handler, so there is one write in flight at a
// time. The frame stays in batch_ until then because the buffer only points to its text.
void RoomsConnection::write_next() {
    if (batch_.empty()) {
        writing_ = false;
        if (closing_) {
            ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](auto) {});
        } else {
            schedule_flush();
        }
        return;
    }
    writing_ = true;
    ws_.async_write(boost::asio::buffer(batch_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        self->batch_.pop_front();
                        if (ec) {
                            self->writing_ = false;
                            self->batch_.clear();
                            return; // the read side reports the failure
                        }
                        self->write_next();
                    });
}

void RoomsConnection::close() {
    boost::asio::post(strand_, [self = shared_from_this()] {
        if (self->closing_ || self->finished_) {
            return;
        }
        self->closing_ = true;
        self->flush_timer_.cancel();
        // Cancelling makes the pending setup step complete with an error, and its handler then
        // calls finish().
        if (!self->open_) {
            self->resolver_.cancel();
            beast::get_lowest_layer(self->ws_).cancel();
            return;
        }
        // Frames already handed over still go out before the close frame.
        for (auto& frame : self->queue_) {
            // A write may be using the front frame now; appending to a deque leaves references to
            // its elements valid. These last frames do not wait for the flush interval.
            self->batch_.push_back(std::move(frame));
        }
        self->queue_.clear();
        // A running write reaches the appended frames by itself and sends the close frame after
        // them. Otherwise write_next() starts that here, closing at once if the batch is empty.
        if (!self->writing_) {
            self->write_next();
        }
    });
}

void RoomsConnection::abort() {
    boost::asio::post(strand_, [self = shared_from_this()] {
        // Makes the reader report a plain "closed", and stops a connection that is still resolving
        // and has no socket to shut down.
        self->closing_ = true;
        self->flush_timer_.cancel();
        beast::error_code ec;
        beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(self->ws_).socket().close(ec);
    });
}

// The guard keeps on_closed to a single call when more than one path reaches the end.
void RoomsConnection::finish(std::string reason) {
    if (finished_) {
        return;
    }
    finished_ = true;
    open_ = false;
    flush_timer_.cancel();
    if (callbacks_.on_closed) {
        callbacks_.on_closed(std::move(reason));
    }
}

} // namespace rooms
