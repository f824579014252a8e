#pragma once

#include "server/rooms/RateLimiter.h"
#include "server/rooms/RoomServerOptions.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace rooms {

// How a connection ended: the client left on purpose (it closed, or was closed for breaking
// the rules), or it dropped (reset, end of stream, missed pings) and may come back.
enum class SessionEnd { Left, Dropped };

// One client connection of the relay: the WebSocket handshake, the read loop with the size and
// rate limits, an outgoing queue with a bound, keepalive pings and closing with a reason. It
// knows nothing of rooms; frames and the end of the connection go to its Events.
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

    RoomSession(boost::asio::ip::tcp::socket socket, std::weak_ptr<Events> events,
                const RoomServerOptions& options, std::uint64_t id);

    // Completes the handshake; with `refusal`, then closes at once with that reason.
    void start(boost::beast::http::request<boost::beast::http::string_body> request,
               std::string refusal = {});
    void send(std::shared_ptr<const std::string> frame);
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
    void read();
    void on_read(boost::beast::error_code ec);
    void handle_frame();
    void write_next();
    void on_write(boost::beast::error_code ec, std::size_t bytes);
    void start_close();
    void finish(SessionEnd end);

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    std::weak_ptr<Events> events_;
    RoomServerOptions options_;
    std::uint64_t id_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queued_bytes_ = 0;
    RateLimiter limiter_;
    boost::asio::steady_timer hello_timer_;
    boost::beast::websocket::close_reason close_reason_;
    bool writing_ = false;
    bool closing_ = false;
    bool ended_ = false;
    bool greeted_ = false;
    std::string refusal_;
};

} // namespace rooms
