/*
 * Runs one WebSocket connection on a thread of its own and lets a test drive it with blocking
 * calls. Sends and kills are posted to that thread, which alone uses the stream once the
 * constructor is done, so the write queue and its flags need no lock. Frames that arrive go the
 * other way: the read handler parses them into a queue under the mutex and signals, and the
 * waiting calls take them out on the test's thread. The end of the connection is recorded under
 * the same mutex.
 */
#include "tests/rooms/WirePeer.h"

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <stdexcept>

namespace rooms::test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

WirePeer::WirePeer(unsigned short port, bool reads, const std::string& from)
    : ws_(io_), work_(io_.get_executor()) {
    auto& socket = beast::get_lowest_layer(ws_).socket();
    socket.open(tcp::v4());
    // Bound before connecting so that the server sees the chosen source address; port 0 leaves the
    // port to the system.
    socket.bind(tcp::endpoint(boost::asio::ip::make_address(from), 0));
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    ws_.handshake("127.0.0.1", "/rooms");
    if (reads) {
        read();
    }
    // Started last: the handshake runs on the caller's thread, and a read begun above completes
    // only once io_.run() does its work here.
    thread_ = std::thread([this] { io_.run(); });
}

WirePeer::~WirePeer() {
    // Closing the socket makes a pending read or write finish with an error, after which no
    // handler starts another. Only then, with the work guard gone too, can io_.run() return and
    // the join end.
    kill();
    work_.reset();
    thread_.join();
}

void WirePeer::read() {
    reading_ = true;
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
        reading_ = false;
        std::lock_guard lock(mutex_);
        // Any read error ends the reading, with or without a close frame from the server, so a
        // dropped connection also wakes the waiters.
        if (ec) {
            closed_ = {static_cast<int>(ws_.reason().code),
                       std::string(ws_.reason().reason.c_str())};
            changed_.notify_all();
            return;
        }
        // Text that does not parse becomes a discarded value instead of an exception on this
        // thread; expect_one_of() then skips it, as it is no object.
        incoming_.push_back(Json::parse(beast::buffers_to_string(buffer_.data()), nullptr, false));
        buffer_.consume(buffer_.size());
        changed_.notify_all();
        if (!paused_) {
            read();
        }
    });
}

void WirePeer::pause_reading() {
    paused_ = true;
}

void WirePeer::resume_reading() {
    paused_ = false;
    boost::asio::post(io_, [this] {
        // A read from before the pause may still be pending, and the stream allows one at a time.
        // If so, its handler sees paused_ cleared and goes on by itself.
        if (!reading_) {
            read();
        }
    });
}

void WirePeer::send_raw(std::string text, bool binary) {
    boost::asio::post(io_, [this, text = std::move(text), binary]() mutable {
        outgoing_.push_back({std::move(text), binary, false});
        if (!writing_) {
            write_next();
        }
    });
}

void WirePeer::send_together(const std::vector<Json>& frames) {
    // Masked client text frames, made by hand: the stream writes one frame at a time.
    std::string bytes;
    const char key[4] = {0x0F, 0x1E, 0x2D, 0x3C};
    for (const auto& frame : frames) {
        const std::string text = frame.dump();
        // 0x81 is a final frame (0x80) of type text (1). In the next byte 0x80 says that the
        // payload is masked: 5 bytes of text give 0x85.
        bytes.push_back(static_cast<char>(0x81));
        if (text.size() < 126) {
            bytes.push_back(static_cast<char>(0x80 | text.size()));
        } else {
            // The length 126 announces a 16-bit length, high byte first: 300 bytes are written as
            // FE 01 2C.
            bytes.push_back(static_cast<char>(0x80 | 126));
            bytes.push_back(static_cast<char>(text.size() >> 8));
            bytes.push_back(static_cast<char>(text.size() & 0xFF));
        }
        bytes.append(key, 4);
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes.push_back(static_cast<char>(text[i] ^ key[i % 4]));
        }
    }
    boost::asio::post(io_, [this, bytes = std::move(bytes)]() mutable {
        outgoing_.push_back({std::move(bytes), false, true});
        if (!writing_) {
            write_next();
        }
    });
}

void WirePeer::write_next() {
    if (outgoing_.empty()) {
        writing_ = false;
        return;
    }
    writing_ = true;
    auto written = [this](beast::error_code ec, std::size_t) {
        // The entry stays at the front until its write ends, because the write reads from its
        // bytes; entries added behind it do not move it.
        outgoing_.pop_front();
        if (ec) {
            outgoing_.clear();
            writing_ = false;
            return;
        }
        write_next();
    };
    if (outgoing_.front().framed) {
        boost::asio::async_write(ws_.next_layer(), boost::asio::buffer(outgoing_.front().bytes),
                                 written);
        return;
    }
    ws_.binary(outgoing_.front().binary);
    ws_.async_write(boost::asio::buffer(outgoing_.front().bytes), written);
}

void WirePeer::hello(const std::string& nick, const std::string& version) {
    send({{"op", "hello"}, {"app", "quorvel"}, {"version", version}, {"nick", nick}});
    expect("welcome");
}

WirePeer::Json WirePeer::expect(const std::string& op, std::chrono::milliseconds timeout) {
    return expect_one_of({op}, timeout);
}

WirePeer::Json WirePeer::expect_one_of(const std::vector<std::string>& ops,
                                       std::chrono::milliseconds timeout) {
    // Frames with other ops are dropped for good, so a test must expect frames in the order they
    // arrive. The queue is emptied before closed_ is looked at, so a frame that came ahead of the
    // close is still found. The deadline is set once: unrelated frames do not extend it.
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        while (!incoming_.empty()) {
            Json frame = std::move(incoming_.front());
            incoming_.pop_front();
            if (frame.is_object() &&
                std::find(ops.begin(), ops.end(), frame.value("op", "")) != ops.end()) {
                return frame;
            }
        }
        if (closed_ || changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            throw std::runtime_error("no '" + ops.front() + "' frame arrived");
        }
    }
}

bool WirePeer::receives(const std::string& op, std::chrono::milliseconds timeout) {
    try {
        expect(op, timeout);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::pair<int, std::string> WirePeer::wait_closed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return closed_.has_value(); })) {
        throw std::runtime_error("the server did not close the connection");
    }
    return *closed_;
}

void WirePeer::kill() {
    boost::asio::post(io_, [this] {
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().close(ec);
    });
}

} // namespace rooms::test
