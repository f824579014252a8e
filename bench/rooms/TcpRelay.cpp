/*
 * Accepts loopback connections, joins every two in arrival order and copies frames between them.
 * State runs the accept loop and remembers the connection still without a partner; once a second
 * one arrives, both links start reading. Each link reads a header and a body, then pushes the two
 * as one string onto its partner's write queue. Pending handlers hold shared pointers to their
 * link or State, which keeps these alive while work is outstanding.
 */
#include "bench/rooms/TcpRelay.h"

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <deque>

namespace rooms::bench {

using boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

// One side of a pair: reads frames and queues them on the partner's socket.
struct Link : std::enable_shared_from_this<Link> {
    explicit Link(tcp::socket s) : socket(std::move(s)) {}

    void read_header() {
        boost::asio::async_read(socket, boost::asio::buffer(header),
                                [self = shared_from_this()](error_code ec, std::size_t) {
                                    if (!ec) {
                                        self->read_body();
                                    }
                                });
    }
    void read_body() {
        body.resize(TcpRelay::decode_size(header));
        boost::asio::async_read(socket, boost::asio::buffer(body),
                                [self = shared_from_this()](error_code ec, std::size_t) {
                                    if (ec) {
                                        return;
                                    }
                                    // If the partner is already gone, the frame is dropped and
                                    // reading goes on.
                                    if (auto other = self->partner.lock()) {
                                        // The header is forwarded as received, so the size need
                                        // not be encoded again.
                                        std::string out(self->header.begin(), self->header.end());
                                        out += self->body;
                                        other->push(std::move(out));
                                    }
                                    self->read_header();
                                });
    }
    // Runs in the partner's read handler and takes no lock, so it counts on the handlers of both
    // links not running at the same time.
    void push(std::string frame) {
        queue.push_back(std::move(frame));
        if (queue.size() == 1) {
            write_next();
        }
    }
    void write_next() {
        boost::asio::async_write(socket, boost::asio::buffer(queue.front()),
                                 [self = shared_from_this()](error_code ec, std::size_t) {
                                     self->queue.pop_front();
                                     if (!ec && !self->queue.empty()) {
                                         self->write_next();
                                     }
                                 });
    }

    tcp::socket socket;
    // Weak, because two links owning each other would never be freed.
    std::weak_ptr<Link> partner;
    std::shared_ptr<Link> keep_partner;
    std::array<unsigned char, 4> header{};
    std::string body;
    std::deque<std::string> queue;
};

} // namespace

struct TcpRelay::State : std::enable_shared_from_this<TcpRelay::State> {
    explicit State(boost::asio::io_context& io)
        : acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {}

    void accept_next() {
        // shared_from_this() works only once a shared_ptr owns State, so TcpRelay makes the first
        // call after make_shared rather than State's constructor.
        acceptor.async_accept([self = shared_from_this()](error_code ec, tcp::socket s) {
            if (ec) {
                return;
            }
            s.set_option(tcp::no_delay(true));
            auto link = std::make_shared<Link>(std::move(s));
            if (auto first = self->waiting.lock()) {
                // Both partner pointers are set before either side reads, so the first frame
                // already has somewhere to go.
                first->partner = link;
                link->partner = first;
                first->read_header();
                link->read_header();
                // Clearing this makes the third connection the first of a new pair.
                self->waiting.reset();
            } else {
                self->waiting = link;
                self->held = link;
            }
            self->accept_next();
        });
    }

    tcp::acceptor acceptor;
    std::weak_ptr<Link> waiting;
    std::shared_ptr<Link> held; // keeps the waiting link alive until its partner arrives
};

// Binding to port 0 lets the system pick a free port, which is read back here from the acceptor.
TcpRelay::TcpRelay(boost::asio::io_context& io)
    : state_(std::make_shared<State>(io)), port_(state_->acceptor.local_endpoint().port()) {
    state_->accept_next();
}

TcpRelay::~TcpRelay() {
    // The lambda's copy of state_ keeps State alive past this destructor. Closing the acceptor
    // ends the pending accept with an error, which stops the loop.
    boost::asio::post(state_->acceptor.get_executor(), [state = state_] {
        error_code ec;
        state->acceptor.close(ec);
        state->held.reset();
    });
}

std::string TcpRelay::frame(std::string_view payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    // Most significant byte first: a payload of 300 bytes gets the header 0, 0, 1, 44, and
    // decode_size() turns that back into 1 * 256 + 44 = 300.
    std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 8), static_cast<char>(n)};
    out += payload;
    return out;
}

std::uint32_t TcpRelay::decode_size(const std::array<unsigned char, 4>& h) {
    return (std::uint32_t{h[0]} << 24) | (std::uint32_t{h[1]} << 16) | (std::uint32_t{h[2]} << 8) |
           std::uint32_t{h[3]};
}

} // namespace rooms::bench
