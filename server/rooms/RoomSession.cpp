#include "server/rooms/RoomSession.h"

#include "platform/protocol/RoomsLimits.h"
#include "platform/protocol/Utf8.h"

#include <boost/asio/post.hpp>

namespace rooms {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

constexpr std::uint8_t close_opcode = 0x8;
constexpr std::uint8_t ping_opcode = 0x9;
constexpr std::uint8_t pong_opcode = 0xA;

} // namespace

RoomSession::RoomSession(RelaySocket socket, std::weak_ptr<Events> events,
                         const RoomServerOptions& options,
                         std::shared_ptr<SessionCounters> counters, std::uint64_t id,
                         std::deque<BatchingSocket::Entry> queued)
    : socket_(std::move(socket), std::move(queued)), reader_(options.max_message_bytes),
      events_(std::move(events)), options_(options), counters_(std::move(counters)), id_(id),
      limiter_(options.messages_per_second, options.message_burst),
      deadline_(socket_.socket().get_executor()), stall_timer_(socket_.socket().get_executor()),
      silence_timer_(socket_.socket().get_executor()) {}

std::shared_ptr<RoomSession> RoomSession::adopt(RelaySocket socket, Moved moved,
                                                std::weak_ptr<Events> events,
                                                const RoomServerOptions& options,
                                                std::shared_ptr<SessionCounters> counters) {
    auto session =
        std::make_shared<RoomSession>(std::move(socket), std::move(events), options,
                                      std::move(counters), moved.id, std::move(moved.socket.queue));
    session->reader_.feed(moved.unparsed);
    session->address = std::move(moved.address);
    session->nickname = std::move(moved.nickname);
    session->app_version = std::move(moved.app_version);
    session->account = std::move(moved.account);
    session->account_refusal = std::move(moved.account_refusal);
    session->redirects = std::move(moved.redirects);
    session->limiter_ = moved.limiter;
    session->greeted_ = true;
    return session;
}

void RoomSession::start(beast::http::request<beast::http::string_body> request,
                        std::string refusal) {
    refusal_ = std::move(refusal);
    // The stream borrows the socket by reference, so destroying it after the handshake leaves the
    // connection open.
    handshake_ = std::make_unique<websocket::stream<RelaySocket&>>(socket_.socket());
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = options_.handshake_timeout;
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    handshake_->set_option(timeout);
    handshake_->async_accept(
        request, [self = shared_from_this()](beast::error_code ec) { self->on_accept(ec); });
}

void RoomSession::on_accept(beast::error_code ec) {
    // The stream is done with, but not destroyed inside its own completion.
    boost::asio::post(socket_.socket().get_executor(), [done = std::move(handshake_)] {});
    if (ec) {
        finish(SessionEnd::Left);
        return;
    }
    if (!refusal_.empty()) {
        close(websocket::close_code::try_again_later, refusal_);
        return;
    }
    deadline_.expires_after(options_.handshake_timeout);
    deadline_.async_wait([weak = weak_from_this()](beast::error_code timer_ec) {
        auto self = weak.lock();
        if (!timer_ec && self && !self->greeted_) {
            self->close(websocket::close_code::policy_error, "hello expected");
        }
    });
    watch_silence();
    read();
}

void RoomSession::resume() {
    watch_silence();
    BatchingSocket::Batch batch;
    if (parse()) {
        read();
    }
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
    if (closing_ || ended_ || moving_) {
        return;
    }
    if (heard_) {
        heard_ = false;
        silent_checks_ = 0;
    } else {
        ++silent_checks_;
    }
    // At the default 5000 ms interval the checks come 2500 ms apart: the second and third silent
    // ones in a row each send a ping, and the fourth hangs up.
    if (silent_checks_ >= 4) {
        // Gone without a word: closing the socket fails the pending read, which reports a drop.
        hang_up();
        return;
    }
    if (silent_checks_ >= 2) {
        socket_.send_control(ping_opcode, {});
    }
    watch_silence();
}

void RoomSession::mark_greeted() {
    greeted_ = true;
    deadline_.cancel();
}

void RoomSession::read() {
    if (reading_ || closing_ || ended_) {
        return;
    }
    reading_ = true;
    socket_.socket().async_read_some(
        reader_.prepare(), [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
            self->on_read(ec, bytes);
        });
}

void RoomSession::on_read(beast::error_code ec, std::size_t bytes) {
    reading_ = false;
    if (ec) {
        // While closing, the end was reported already as leaving; otherwise the transport
        // failed (reset, end of stream, missed pings) and the client may come back.
        finish(closing_ ? SessionEnd::Left : SessionEnd::Dropped);
        hang_up();
        return;
    }
    if (closing_) {
        return; // a read that was under way when the close came: its bytes are not looked at
    }
    heard_ = true;
    reader_.commit(bytes);
    // Everything this read makes go out to a connection leaves in one write.
    BatchingSocket::Batch batch;
    if (parse()) {
        read();
    }
}

bool RoomSession::parse() {
    bool go_on = !closing_;
    while (go_on) {
        auto event = reader_.next();
        if (!event) {
            break;
        }
        // Counted before it is handled, so that whoever sees its answer sees it counted.
        counters_->frames_parsed.fetch_add(1, std::memory_order_relaxed);
        switch (event->kind) {
        case FrameReader::Kind::Text:
            go_on = handle_text(event->payload);
            break;
        case FrameReader::Kind::Ping:
            heard_ = true;
            if (!closing_) {
                socket_.send_control(pong_opcode, event->payload);
            }
            break;
        case FrameReader::Kind::Pong:
            heard_ = true;
            break;
        case FrameReader::Kind::Close:
            on_client_close(event->close_code);
            break;
        case FrameReader::Kind::Fail:
            fail(event->close_code, event->payload);
            break;
        }
        // After a close, in either direction, nothing the client sent is looked at.
        go_on = go_on && !closing_;
    }
    return go_on;
}

bool RoomSession::handle_text(std::string_view text) {
    heard_ = true;
    if (!limiter_.try_take()) {
        close(websocket::close_code::policy_error, "message rate limit exceeded");
        return false;
    }
    if (auto events = events_.lock()) {
        events->on_frame(shared_from_this(), text);
    }
    if (moving_) {
        return false;
    }
    if (closing_) {
        return false;
    }
    if (holds_ > 0) {
        read_held_ = true;
        return false;
    }
    return true;
}

void RoomSession::on_client_close(std::uint16_t code) {
    // The client's closing handshake: answer it with its code and report that it left. Both
    // close frames are exchanged: what follows is the end of the stream.
    closing_ = true;
    silence_timer_.cancel();
    socket_.drop_queued_text();
    release_waiters();
    send_close(code, {});
    boost::asio::post(socket_.socket().get_executor(),
                      [self = shared_from_this()] { self->finish(SessionEnd::Left); });
}

void RoomSession::fail(std::uint16_t code, std::string_view why) {
    // A frame the protocol does not allow: nothing after it can be read with certainty.
    close(static_cast<websocket::close_code>(code), why);
}

void RoomSession::send(std::shared_ptr<const std::string> frame) {
    if (closing_ || ended_) {
        return;
    }
    // The new frame counts towards the bound: with the default 1048576, 1000000 bytes queued and a
    // frame of 50000 close the session, and that frame is not queued.
    if (queued_bytes() + frame->size() > options_.max_queued_bytes) {
        close(websocket::close_code::policy_error, "outgoing queue full: reading too slowly");
        return;
    }
    socket_.send_text(std::move(frame));
}

bool RoomSession::congested() const {
    return !closing_ && !ended_ && queued_bytes() > options_.flow_pause_bytes;
}

void RoomSession::wait_for(const std::shared_ptr<RoomSession>& peer) {
    if (peer.get() == this || !peer->congested()) {
        return;
    }
    // Each hold has its own entry in the peer's list and is undone by one hold_released(), so
    // waiting twice for the same peer still balances.
    ++holds_;
    peer->waiters_.push_back(weak_from_this());
    // The first waiter arms the watch and later ones share it, so the stall timeout runs from the
    // first.
    if (peer->waiters_.size() == 1) {
        peer->watch_drain();
    }
}

void RoomSession::watch_drain() {
    // Waiters resume at half the pause mark, by default 131072 bytes against 262144, so that a
    // queue hovering around the mark does not stop and start them with every frame.
    socket_.on_drained(options_.flow_pause_bytes / 2, [weak = weak_from_this()] {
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
    socket_.on_drained(0, nullptr);
    // A released waiter parses its next frames at once and may wait for this session again. The
    // list is therefore taken out before the loop, and the old timer and callback are cleared
    // first so that a newly armed watch survives.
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
    BatchingSocket::Batch batch;
    if (parse()) {
        read();
    }
}

void RoomSession::close(websocket::close_code code, std::string_view reason) {
    if (closing_ || ended_ || moving_) {
        return;
    }
    closing_ = true;
    silence_timer_.cancel();
    // Frames not yet going out are dropped; the close frame follows what is.
    socket_.drop_queued_text();
    release_waiters();
    send_close(static_cast<std::uint16_t>(code),
               protocol::clip_utf8(reason, max_close_reason_bytes));
    // Reported later so that a relay closing a session while handling its frame is not
    // re-entered.
    boost::asio::post(socket_.socket().get_executor(),
                      [self = shared_from_this()] { self->finish(SessionEnd::Left); });
    read_held_ = false;
}

void RoomSession::send_close(std::uint16_t code, std::string_view reason) {
    std::string payload;
    if (code != 0) {
        payload.push_back(static_cast<char>(code >> 8));
        payload.push_back(static_cast<char>(code & 0xFF));
        payload.append(reason);
    }
    socket_.send_control(close_opcode, payload);
    socket_.shutdown_after_flush();
    // The client's answer is not read, so that a client closed for flooding costs nothing
    // more. The socket stays open for the grace, for the client to read the close frame (a
    // reset right away could make its system drop it unread), and is then closed hard:
    // whatever the client sent meanwhile is thrown away by the kernel, unread. The timer keeps
    // the session until then.
    deadline_.expires_after(options_.close_grace);
    deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) {
            self->hang_up();
        }
    });
}

bool RoomSession::move_out(std::function<void(Moved)> moved) {
    if (closing_ || ended_ || moving_) {
        return false;
    }
    moving_ = true;
    on_moved_ = std::move(moved);
    deadline_.cancel();
    silence_timer_.cancel();
    release_waiters();
    socket_.release([self = shared_from_this()](BatchingSocket::Released released) {
        self->ended_ = true;
        self->stall_timer_.cancel();
        Moved out;
        out.socket = std::move(released);
        out.unparsed = self->reader_.take_unparsed();
        out.id = self->id_;
        out.address = self->address;
        out.nickname = self->nickname;
        out.app_version = self->app_version;
        out.account = self->account;
        out.account_refusal = self->account_refusal;
        out.redirects = self->redirects;
        out.limiter = self->limiter_;
        auto call = std::move(self->on_moved_);
        call(std::move(out));
    });
    // The move waits for the write in flight, which a client that reads nothing never lets
    // end: such a client is hung up on, and arrives as lost.
    stall_timer_.expires_after(options_.flow_stall_timeout);
    stall_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
        auto self = weak.lock();
        if (!ec && self && !self->ended_) {
            self->hang_up();
        }
    });
    return true;
}

void RoomSession::finish(SessionEnd end) {
    if (ended_) {
        return;
    }
    // The first caller decides how the end is reported; later calls return above. deadline_ is
    // left running, as a closing session may still be waiting for the client's close frame.
    ended_ = true;
    silence_timer_.cancel();
    release_waiters();
    if (auto events = events_.lock()) {
        events->on_ended(shared_from_this(), end);
    }
}

void RoomSession::hang_up() {
    deadline_.cancel();
    silence_timer_.cancel();
    beast::error_code ignored;
    // A reset, not a FIN: nothing of the connection lingers in the kernel.
    socket_.socket().set_option(boost::asio::socket_base::linger(true, 0), ignored);
    socket_.socket().close(ignored);
}

} // namespace rooms
