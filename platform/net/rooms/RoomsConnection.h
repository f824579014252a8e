#pragma once

#include "platform/net/rooms/RoomsClientOptions.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace rooms {

// The network side of the rooms client: one WebSocket connection to the server. It runs on the
// client's network thread; its callbacks are called there, and the client moves them on to the
// main thread. Outgoing frames keep their order and go out in flushes, at most `send_rate`
// flushes a second (0: each at once).
class RoomsConnection : public std::enable_shared_from_this<RoomsConnection> {
public:
    struct Callbacks {
        std::function<void()> on_open;
        std::function<void(nlohmann::json)> on_message;
        std::function<void(std::string reason)> on_closed; // called once, also after a failed open
    };

    RoomsConnection(boost::asio::io_context& io, RoomsClientOptions options, int send_rate,
                    Callbacks callbacks);

    // All three may be called from any thread.
    void open();
    void send(std::string frame);
    void close();
    // Drops the TCP connection without a closing handshake, as a crash or a lost network would.
    void abort();

private:
    void on_resolved(boost::beast::error_code ec,
                     const boost::asio::ip::tcp::resolver::results_type& results);
    void on_connected(boost::beast::error_code ec);
    void on_handshake(boost::beast::error_code ec);
    void read();
    void on_read(boost::beast::error_code ec);
    void schedule_flush();
    void flush();
    void write_next();
    void finish(std::string reason);

    RoomsClientOptions options_;
    std::chrono::steady_clock::duration flush_interval_;
    Callbacks callbacks_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer flush_timer_;
    std::deque<std::string> queue_;
    std::deque<std::string> batch_;
    std::chrono::steady_clock::time_point last_flush_{};
    bool open_ = false;
    bool writing_ = false;
    bool flush_armed_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

} // namespace rooms
