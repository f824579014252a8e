#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rooms::test {

// A client that speaks the rooms protocol frame by frame, for tests of the server itself:
// it can send what a well-behaved client never would, stop reading, or vanish.
class WirePeer {
public:
    using Json = nlohmann::json;
    static constexpr std::chrono::milliseconds patience{3000};

    // A peer that never reads answers no pings, like a half-open connection. `from`: the
    // loopback address it connects from, for the server's bounds per address.
    explicit WirePeer(unsigned short port, bool reads = true,
                      const std::string& from = "127.0.0.1");
    ~WirePeer();

    void send(const Json& frame) { send_raw(frame.dump()); }
    void send_raw(std::string text, bool binary = false);
    // Sends the frames in one write, so the server reads them in one go.
    void send_together(const std::vector<Json>& frames);
    // Sends hello and waits for the welcome.
    void hello(const std::string& nick = "peer", const std::string& version = "1");

    // The next frame with this op, skipping others; throws after `timeout`.
    Json expect(const std::string& op, std::chrono::milliseconds timeout = patience);
    // The next frame with any of these ops.
    Json expect_one_of(const std::vector<std::string>& ops,
                       std::chrono::milliseconds timeout = patience);
    // Whether a frame with this op arrives within `timeout`.
    bool receives(const std::string& op, std::chrono::milliseconds timeout);
    // The close frame's code and reason once the server ended the connection.
    std::pair<int, std::string> wait_closed(std::chrono::milliseconds timeout = patience);

    // Stops taking frames off the connection after the one being read, like a client that
    // stalls; the server's frames then back up. resume_reading() takes them again.
    void pause_reading();
    void resume_reading();

    // Closes the socket with no closing handshake, like a killed process.
    void kill();

private:
    void read();
    void write_next();

    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    struct Outgoing {
        std::string bytes;
        bool binary = false;
        bool framed = false; // whole frames, written as they are
    };
    std::deque<Outgoing> outgoing_;
    bool writing_ = false;
    bool reading_ = false;
    std::atomic<bool> paused_{false};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Json> incoming_;
    std::optional<std::pair<int, std::string>> closed_;
};

} // namespace rooms::test
