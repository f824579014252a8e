#include "server/rooms/RoomSession.h"

#include "platform/protocol/RoomsLimits.h"
#include "platform/protocol/Utf8.h"

#include <boost/asio/post.hpp>

namespace rooms {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// A close frame's reason is at most 123 bytes, and must stay valid UTF-8: reasons quote what
// the client sent.
std::string clip_reason(std::string_view reason) {
    return std::string(protocol::clip_utf8(reason, max_close_reason_bytes));
}

} // namespace

RoomSession::RoomSession(boost::asio::ip::tcp::socket socket, std::weak_ptr<Events> events,
                         const RoomServerOptions& options, std::uint64_t id)
    : ws_(std::move(socket)), events_(std::move(events)), options_(options), id_(id),
      limiter_(options.messages_per_second, options.message_burst),
      hello_timer_(ws_.get_executor()) {}

void RoomSession::start(beast::http::request<beast::http::string_body> request,
                        std::string refusal) {
    refusal_ = std::move(refusal);
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = options_.handshake_timeout;
    timeout.idle_timeout = options_.ping_interval * 2;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(options_.max_message_bytes);
    ws_.async_accept(request,
                     [self = shared_from_this()](beast::error_code ec) { self->on_accept(ec); });
}

void RoomSession::on_accept(beast::error_code ec) {
    if (ec) {
        finish(SessionEnd::Left);
        return;
    }
    if (!refusal_.empty()) {
        close(websocket::close_code::try_again_later, refusal_);
        return;
    }
    hello_timer_.expires_after(options_.handshake_timeout);
    hello_timer_.async_wait([weak = weak_from_this()](beast::error_code timer_ec) {
        auto self = weak.lock();
        if (!timer_ec && self && !self->greeted_) {
            self->close(websocket::close_code::policy_error, "hello expected");
        }
    });
    read();
}

void RoomSession::mark_greeted() {
    greeted_ = true;
    hello_timer_.cancel();
}

void RoomSession::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->on_read(ec);
    });
}

void RoomSession::on_read(beast::error_code ec) {
    if (ec) {
        // Errors of the WebSocket layer (a close frame, a frame too big, a protocol violation)
        // end the session on purpose; transport errors and timeouts are a drop.
        const bool deliberate =
            ec.category() == make_error_code(websocket::error::closed).category();
        finish(deliberate ? SessionEnd::Left : SessionEnd::Dropped);
        return;
    }
    if (closing_) {
        return;
    }
    handle_frame();
    buffer_.consume(buffer_.size());
    if (!closing_) {
        read();
    }
}

void RoomSession::handle_frame() {
    if (!ws_.got_text()) {
        close(websocket::close_code::unknown_data, "binary frames are not accepted");
        return;
    }
    if (!limiter_.try_take()) {
        close(websocket::close_code::policy_error, "message rate limit exceeded");
        return;
    }
    auto events = events_.lock();
    if (!events) {
        return;
    }
    const auto data = buffer_.data();
    events->on_frame(shared_from_this(),
                     std::string_view(static_cast<const char*>(data.data()), data.size()));
}

void RoomSession::send(std::shared_ptr<const std::string> frame) {
    if (closing_ || ended_) {
        return;
    }
    if (queued_bytes_ + frame->size() > options_.max_queued_bytes) {
        close(websocket::close_code::policy_error, "outgoing queue full: reading too slowly");
        return;
    }
    queued_bytes_ += frame->size();
    queue_.push_back(std::move(frame));
    if (!writing_) {
        write_next();
    }
}

void RoomSession::write_next() {
    if (queue_.empty()) {
        return;
    }
    writing_ = true;
    ws_.text(true);
    ws_.async_write(boost::asio::buffer(*queue_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                        self->on_write(ec, bytes);
                    });
}

void RoomSession::on_write(beast::error_code ec, std::size_t) {
    writing_ = false;
    if (!queue_.empty()) {
        queued_bytes_ -= queue_.front()->size();
        queue_.pop_front();
    }
    if (ec) {
        // The read side sees the same failure and ends the session.
        return;
    }
    if (closing_) {
        start_close();
        return;
    }
    write_next();
}

void RoomSession::close(websocket::close_code code, std::string_view reason) {
    if (closing_ || ended_) {
        return;
    }
    closing_ = true;
    close_reason_ = websocket::close_reason(code, clip_reason(reason));
    hello_timer_.cancel();
    // Keep only a frame already being written; the close frame follows it.
    while (queue_.size() > (writing_ ? 1U : 0U)) {
        queued_bytes_ -= queue_.back()->size();
        queue_.pop_back();
    }
    if (!writing_) {
        start_close();
    }
    // Reported later so that a relay closing a session while handling its frame is not
    // re-entered.
    boost::asio::post(ws_.get_executor(),
                      [self = shared_from_this()] { self->finish(SessionEnd::Left); });
}

void RoomSession::start_close() {
    ws_.async_close(close_reason_, [self = shared_from_this()](beast::error_code) {});
}

void RoomSession::finish(SessionEnd end) {
    if (ended_) {
        return;
    }
    ended_ = true;
    hello_timer_.cancel();
    if (auto events = events_.lock()) {
        events->on_ended(shared_from_this(), end);
    }
}

} // namespace rooms
