#pragma once

#include "server/rooms/BatchingSocket.h"
#include "server/rooms/RateLimiter.h"
#include "server/rooms/RoomServerOptions.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rooms {

// How a connection ended: the client left on purpose (it closed, or was closed for breaking
// the rules), or it dropped (reset, end of stream, missed pings) and may come back.
enum class SessionEnd { Left, Dropped };

// One client connection of the relay: the WebSocket handshake, the read loop with the size and
// rate limits, an outgoing queue with a bound, keepalive pings and closing with a reason. It
// knows nothing of rooms; frames and the end of the connection go to its Events.
//
// Flow control: a connection whose outgoing queue passes `flow_pause_bytes` is congested. The
// relay then has each sender whose frame it just queued there wait_for() it: the sender's
// next frame is not read (its data stays in the network's buffers, which slows the sender)
// until the queue is back under half that. A congested client that does not drain within
// `flow_stall_timeout` is closed, so one member cannot hold up its room for long.
class RoomSession : public std::enable_shared_from_this<RoomSession> {
public:
    class Events {
    public:
        virtual ~Events() = default;
        virtual void on_frame(const std::shared_ptr<RoomSession>& session,
                              std::string_view text) = 0;
        // Called once per session.
        virtual void on_ended(const std::shared_ptr<RoomSession>& session, SessionEnd end) = 0;
    };

    RoomSession(RelaySocket socket, std::weak_ptr<Events> events, const RoomServerOptions& options,
                std::uint64_t id);

    // Completes the handshake; with `refusal`, then closes at once with that reason.
    void start(boost::beast::http::request<boost::beast::http::string_body> request,
               std::string refusal = {});
    void send(std::shared_ptr<const std::string> frame);
    bool congested() const;
    // Holds this client's reading until `peer`, congested, drains or ends.
    void wait_for(const std::shared_ptr<RoomSession>& peer);
    std::size_t queued_bytes() const { return ws_.next_layer().queued_bytes(); }
    // Ends the connection with a close frame carrying `reason`; frames not yet written are
    // dropped. The session reports SessionEnd::Left.
    void close(boost::beast::websocket::close_code code, std::string_view reason);
    void mark_greeted();

    std::uint64_t id() const { return id_; }
    bool greeted() const { return greeted_; }

    // What the relay keeps about the client.
    std::string nickname;
    std::string app_version;
    std::uint64_t room = 0; // 0: in no room
    int actor = 0;

private:
    void on_accept(boost::beast::error_code ec);
    // Keepalive: a ping after a while without anything from the client, and a drop after
    // twice that. Checked on a timer of its own rather than re-armed on every read.
    void watch_silence();
    void on_silence_check();
    void read();
    void on_read(boost::beast::error_code ec);
    void handle_frame();
    void start_close();
    void hold_released();
    void watch_drain();
    void release_waiters();
    void finish(SessionEnd end);

    boost::beast::websocket::stream<BatchingSocket> ws_;
    std::weak_ptr<Events> events_;
    RoomServerOptions options_;
    std::uint64_t id_;
    boost::beast::flat_buffer buffer_;
    RateLimiter limiter_;
    boost::asio::steady_timer hello_timer_;
    boost::asio::steady_timer stall_timer_;
    boost::asio::steady_timer silence_timer_;
    // Whether anything (a frame, a ping, a pong) came in since the last check, and how many
    // checks in a row found nothing.
    bool heard_ = false;
    int silent_checks_ = 0;
    bool ping_in_flight_ = false;
    boost::beast::websocket::close_reason close_reason_;
    // Senders waiting for this client's queue to drain, and how many peers this client waits
    // for before it reads again.
    std::vector<std::weak_ptr<RoomSession>> waiters_;
    int holds_ = 0;
    bool read_held_ = false;
    bool closing_ = false;
    bool ended_ = false;
    bool greeted_ = false;
    std::string refusal_;
};

} // namespace rooms
