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

RoomSession::RoomSession(RelaySocket socket, std::weak_ptr<Events> events,
                         const RoomServerOptions& options, std::uint64_t id)
    : ws_(std::move(socket)), events_(std::move(events)), options_(options), id_(id),
      limiter_(options.messages_per_second, options.message_burst),
      hello_timer_(ws_.get_executor()), stall_timer_(ws_.get_executor()),
      silence_timer_(ws_.get_executor()) {}

void RoomSession::start(beast::http::request<beast::http::string_body> request,
                        std::string refusal) {
    refusal_ = std::move(refusal);
    // The stream's own timer bounds the opening and closing handshakes. Its idle timeout is
    // left off: it re-arms that timer on every read, a cancelled wait and a new one per frame,
    // which cost more than anything else the relay does for a call; watch_silence() keeps the
    // same keepalive on a timer that fires a few times per ping interval instead.
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = options_.handshake_timeout;
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    ws_.control_callback([this](websocket::frame_type, beast::string_view) { heard_ = true; });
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
    watch_silence();
    read();
}

void RoomSession::watch_silence() {
    // Checked twice per interval: a ping goes out after one to one and a half intervals
    // without traffic, and the client is dropped after two to two and a half.
    silence_timer_.expires_after(options_.ping_interval / 2);
    silence_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
        auto self = weak.lock();
        if (!ec && self) {
            self->on_silence_check();
        }
    });
}

void RoomSession::on_silence_check() {
    if (closing_ || ended_) {
        return;
    }
    if (heard_) {
        heard_ = false;
        silent_checks_ = 0;
    } else {
        ++silent_checks_;
    }
    if (silent_checks_ >= 4) {
        // Gone without a word: closing the socket fails the pending read, which reports a drop.
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
        return;
    }
    if (silent_checks_ >= 2 && !ping_in_flight_) {
        ping_in_flight_ = true;
        ws_.async_ping(
            {}, [self = shared_from_this()](beast::error_code) { self->ping_in_flight_ = false; });
    }
    watch_silence();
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
    heard_ = true;
    if (closing_) {
        return;
    }
    handle_frame();
    buffer_.consume(buffer_.size());
    if (closing_) {
        return;
    }
    if (holds_ > 0) {
        read_held_ = true;
        return;
    }
    read();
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
    if (queued_bytes() + frame->size() > options_.max_queued_bytes) {
        close(websocket::close_code::policy_error, "outgoing queue full: reading too slowly");
        return;
    }
    ws_.next_layer().send_text(std::move(frame));
}

bool RoomSession::congested() const {
    return !closing_ && !ended_ && queued_bytes() > options_.flow_pause_bytes;
}

void RoomSession::wait_for(const std::shared_ptr<RoomSession>& peer) {
    if (peer.get() == this || !peer->congested()) {
        return;
    }
    ++holds_;
    peer->waiters_.push_back(weak_from_this());
    if (peer->waiters_.size() == 1) {
        peer->watch_drain();
    }
}

void RoomSession::watch_drain() {
    ws_.next_layer().on_drained(options_.flow_pause_bytes / 2, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->release_waiters();
        }
    });
    stall_timer_.expires_after(options_.flow_stall_timeout);
    stall_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
        auto self = weak.lock();
        if (!ec && self && !self->waiters_.empty()) {
            self->close(websocket::close_code::policy_error,
                        "outgoing queue full: reading too slowly");
        }
    });
}

void RoomSession::release_waiters() {
    stall_timer_.cancel();
    ws_.next_layer().on_drained(0, nullptr);
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& weak : waiters) {
        if (auto waiter = weak.lock()) {
            waiter->hold_released();
        }
    }
}

void RoomSession::hold_released() {
    if (--holds_ > 0 || !read_held_ || closing_ || ended_) {
        return;
    }
    read_held_ = false;
    read();
}

void RoomSession::close(websocket::close_code code, std::string_view reason) {
    if (closing_ || ended_) {
        return;
    }
    closing_ = true;
    close_reason_ = websocket::close_reason(code, clip_reason(reason));
    hello_timer_.cancel();
    silence_timer_.cancel();
    // Frames not yet going out are dropped; the close frame follows what is.
    ws_.next_layer().drop_queued_text();
    release_waiters();
    start_close();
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
    silence_timer_.cancel();
    release_waiters();
    if (auto events = events_.lock()) {
        events->on_ended(shared_from_this(), end);
    }
}

} // namespace rooms
