#pragma once

#include "server/rooms/BatchingSocket.h"
#include "server/rooms/FrameReader.h"
#include "server/rooms/RateLimiter.h"
#include "server/rooms/RoomServerOptions.h"

#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rooms {

// How a connection ended: the client left on purpose (it closed, or was closed for breaking
// the rules), or it dropped (reset, end of stream, missed pings) and may come back.
enum class SessionEnd { Left, Dropped };

// What the sessions of a shard have taken apart, for tests and benchmarks: the frames their
// readers parsed. Counted on the shard's strand, read from anywhere.
struct SessionCounters {
    std::atomic<std::uint64_t> frames_parsed{0};
};

// One client connection of the relay: the WebSocket handshake, the read loop with the size and
// rate limits, an outgoing queue with a bound, keepalive pings and closing with a reason. It
// knows nothing of rooms; frames and the end of the connection go to its Events.
//
// The handshake is the library's; after it the connection's frames are read (FrameReader)
// and written (BatchingSocket) here, so that between two frames the whole connection -- its
// descriptor, the bytes read ahead, the frames not yet written -- can be handed to another
// thread (move_out, then a session made from the Moved on that thread's strand).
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
        // Called once per session, unless it moved out.
        virtual void on_ended(const std::shared_ptr<RoomSession>& session, SessionEnd end) = 0;
    };

    // A greeted connection on its way to another thread.
    struct Moved {
        BatchingSocket::Released socket;
        std::string unparsed;
        std::uint64_t id = 0;
        std::string address;
        std::string nickname;
        std::string app_version;
        std::string account;
        std::string account_refusal;
        std::deque<std::chrono::steady_clock::time_point> redirects;
        RateLimiter limiter{0, 0};
    };

    // `queued`: frames a connection that moved here had not yet written.
    RoomSession(RelaySocket socket, std::weak_ptr<Events> events, const RoomServerOptions& options,
                std::shared_ptr<SessionCounters> counters, std::uint64_t id,
                std::deque<BatchingSocket::Entry> queued = {});
    // Takes over a connection that moved out of another thread's session, its descriptor now
    // in `socket`; resume() starts it.
    static std::shared_ptr<RoomSession> adopt(RelaySocket socket, Moved moved,
                                              std::weak_ptr<Events> events,
                                              const RoomServerOptions& options,
                                              std::shared_ptr<SessionCounters> counters);

    // Completes the handshake; with `refusal`, then closes at once with that reason.
    void start(boost::beast::http::request<boost::beast::http::string_body> request,
               std::string refusal = {});
    // Reads on after a move: first the frames read ahead on the old thread.
    void resume();
    // While handling one of this client's frames: reads nothing more here, and once no write
    // is in flight hands the connection to `moved` (on this strand). The session is then done
    // here without an on_ended. Refused (false) when it is closing.
    bool move_out(std::function<void(Moved)> moved);

    void send(std::shared_ptr<const std::string> frame);
    bool congested() const;
    // Holds this client's reading until `peer`, congested, drains or ends.
    void wait_for(const std::shared_ptr<RoomSession>& peer);
    std::size_t queued_bytes() const { return socket_.queued_bytes(); }
    // Ends the connection with a close frame carrying `reason`; frames not yet written are
    // dropped. The session reports SessionEnd::Left. Nothing more the client sends is read:
    // the close frame goes out with the end of the stream behind it, and the socket is closed
    // hard `close_grace` later, whatever the client does meanwhile.
    void close(boost::beast::websocket::close_code code, std::string_view reason);
    void mark_greeted();
    // While handling one of this client's frames: reads nothing further until release_hold(),
    // so the relay can wait for an answer from elsewhere and still take the client's frames
    // in their order.
    void hold() { ++holds_; }
    void release_hold() { hold_released(); }
    // Neither closing, ended nor moving: what is sent to it goes out.
    bool open() const { return !closing_ && !ended_ && !moving_; }

    std::uint64_t id() const { return id_; }
    bool greeted() const { return greeted_; }

    // What the relay keeps about the client.
    std::string address; // the network address the per-address bounds count it under
    std::string nickname;
    std::string app_version;
    // The signed-in account the hello's token stands for; empty without one, and then why.
    std::string account;
    std::string account_refusal;
    std::uint64_t room = 0; // 0: in no room
    int actor = 0;
    // When the client was last sent to other nodes, oldest first, for the bound on the places
    // one connection may hold there.
    std::deque<std::chrono::steady_clock::time_point> redirects;

private:
    void on_accept(boost::beast::error_code ec);
    void start_timers();
    // Keepalive: a ping after a while without anything from the client, and a drop after
    // twice that. Checked on a timer of its own rather than re-armed on every read.
    void watch_silence();
    void on_silence_check();
    void read();
    void on_read(boost::beast::error_code ec, std::size_t bytes);
    // Handles what has been read; false when reading is to stop here (held, moving or
    // closing).
    bool parse();
    bool handle_text(std::string_view text);
    void on_client_close(std::uint16_t code);
    void fail(std::uint16_t code, std::string_view why);
    // Queues the close frame and the end of the stream after it, and reads nothing more.
    void send_close(std::uint16_t code, std::string_view reason);
    void hold_released();
    void watch_drain();
    void release_waiters();
    void finish(SessionEnd end);
    void hang_up();

    BatchingSocket socket_;
    // The library's stream, for the opening handshake only.
    std::unique_ptr<boost::beast::websocket::stream<RelaySocket&>> handshake_;
    FrameReader reader_;
    std::weak_ptr<Events> events_;
    RoomServerOptions options_;
    std::shared_ptr<SessionCounters> counters_;
    std::uint64_t id_;
    RateLimiter limiter_;
    // The hello's deadline, then the close's grace.
    boost::asio::steady_timer deadline_;
    boost::asio::steady_timer stall_timer_;
    boost::asio::steady_timer silence_timer_;
    // Whether anything (a frame, a ping, a pong) came in since the last check, and how many
    // checks in a row found nothing.
    bool heard_ = false;
    int silent_checks_ = 0;
    // Senders waiting for this client's queue to drain, and how many peers this client waits
    // for before it reads again.
    std::vector<std::weak_ptr<RoomSession>> waiters_;
    int holds_ = 0;
    bool read_held_ = false;
    bool reading_ = false;
    // Closing: nothing further is read or parsed.
    bool closing_ = false;
    bool ended_ = false;
    bool greeted_ = false;
    bool moving_ = false;
    std::function<void(Moved)> on_moved_;
    std::string refusal_;
};

} // namespace rooms
