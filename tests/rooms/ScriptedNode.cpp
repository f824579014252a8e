/*
 * Runs a small WebSocket server on the loopback address whose answers come from a test's script.
 * One thread runs all network work: it accepts a connection, then reads a frame, records it, asks
 * the script, writes the answers in turn and reads again. Pending operations keep a session alive,
 * while the node's own list holds weak references. The record of frames and the connection count
 * are shared with the test's thread and guarded by a mutex.
 */
#include "tests/rooms/ScriptedNode.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <future>

namespace rooms::test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

struct ScriptedNode::Session {
    explicit Session(tcp::socket socket) : ws(std::move(socket)) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> out;
};

ScriptedNode::ScriptedNode(Script script)
    : script_(std::move(script)), work_(io_.get_executor()),
      acceptor_(io_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
    // Port 0 let the system choose, so the real port is asked for here, while the acceptor is
    // still open.
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

ScriptedNode::~ScriptedNode() {
    // Goes first because it waits for work done on the thread, which must still be running.
    kill();
    work_.reset();
    io_.stop();
    thread_.join();
}

ScriptedNode::Json ScriptedNode::welcome() {
    return {
        {"op", "welcome"}, {"session", 1}, {"ping_interval_ms", 200}, {"rejoin_grace_ms", 1000}};
}

void ScriptedNode::accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            return;
        }
        auto session = std::make_shared<Session>(std::move(socket));
        sessions_.push_back(session);
        {
            std::lock_guard lock(mutex_);
            // Counted before the WebSocket handshake, so a connection whose handshake fails counts
            // too.
            ++connections_;
        }
        session->ws.async_accept([this, session](beast::error_code handshake_ec) {
            if (!handshake_ec) {
                session->ws.text(true);
                serve(session);
            }
        });
        accept();
    });
}

// Reads a frame, writes the script's answers one after the other, then reads the next.
void ScriptedNode::serve(const std::shared_ptr<Session>& session) {
    session->ws.async_read(session->buffer, [this, session](beast::error_code ec, std::size_t) {
        if (ec) {
            // Only a proper closing handshake leaves a "(closed)" entry; a connection that is
            // simply cut ends without one.
            if (ec == websocket::error::closed) {
                record({{"op", "(closed)"}});
            }
            return;
        }
        // Exceptions are off: text that is not JSON gives a value that ops() lists as "(not an
        // object)".
        auto frame = Json::parse(beast::buffers_to_string(session->buffer.data()), nullptr, false);
        // Reading appends to the buffer, so without this the next frame would follow the old one.
        session->buffer.consume(session->buffer.size());
        record(frame);
        for (const auto& answer : script_(frame)) {
            session->out.push_back(answer.dump());
        }
        write_next(session);
    });
}

void ScriptedNode::write_next(const std::shared_ptr<Session>& session) {
    if (session->out.empty()) {
        serve(session);
        return;
    }
    // The write does not copy the text, so the string stays in the queue until the write has
    // finished.
    session->ws.async_write(boost::asio::buffer(session->out.front()),
                            [this, session](beast::error_code ec, std::size_t) {
                                session->out.pop_front();
                                if (!ec) {
                                    write_next(session);
                                }
                            });
}

void ScriptedNode::record(Json frame) {
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(frame));
}

std::vector<ScriptedNode::Json> ScriptedNode::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> ScriptedNode::ops() const {
    std::vector<std::string> ops;
    for (const auto& frame : received()) {
        ops.push_back(frame.is_object() ? frame.value("op", "") : "(not an object)");
    }
    return ops;
}

int ScriptedNode::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

void ScriptedNode::kill() {
    std::promise<void> done;
    // Sockets are touched only on the node's thread. The caller waits for it, so calling this from
    // a script would block forever.
    boost::asio::post(io_, [this, &done] {
        beast::error_code ignored;
        acceptor_.close(ignored);
        for (auto& weak : sessions_) {
            if (auto session = weak.lock()) {
                // Closes the TCP socket underneath without a closing handshake, so the client sees
                // its node vanish.
                beast::get_lowest_layer(session->ws).socket().close(ignored);
            }
        }
        sessions_.clear();
        done.set_value();
    });
    done.get_future().wait();
}

} // namespace rooms::test
