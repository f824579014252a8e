#pragma once

#include <array>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rooms {

// The relay's strand, and a socket bound to it by type: that spares every operation on the
// socket the cost of a type-erased executor.
using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
using RelaySocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Strand>;

// The transport under one relay connection's WebSocket stream. Reads go straight to the
// socket. Writes -- the WebSocket layer's own (the handshake answer, pings, pongs, the close
// frame) and the relay's text frames, framed here -- join one queue, and whatever queued up
// while a write was in flight leaves in the next one, gathered into a single system call.
// A relay frame's text is shared between all the connections it goes to; nothing is copied.
class BatchingSocket {
public:
    using executor_type = RelaySocket::executor_type;
    using next_layer_type = RelaySocket;

    explicit BatchingSocket(RelaySocket socket);

    executor_type get_executor() { return state_->socket.get_executor(); }
    RelaySocket& next_layer() { return state_->socket; }

    template <class MutableBuffers, class Handler>
    auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        return state_->socket.async_read_some(buffers, std::forward<Handler>(handler));
    }

    // For the WebSocket layer: completes once these bytes are on the wire, in queue order.
    template <class ConstBuffers, class Handler>
    auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        return boost::asio::async_initiate<Handler, void(boost::system::error_code, std::size_t)>(
            [state = state_](auto&& h, const ConstBuffers& b) {
                std::vector<boost::asio::const_buffer> pieces;
                for (auto piece : boost::beast::buffers_range_ref(b)) {
                    pieces.push_back(piece);
                }
                using H = std::decay_t<decltype(h)>;
                state->push_layer_write(
                    std::move(pieces),
                    std::make_unique<CompletionOf<H>>(std::forward<decltype(h)>(h), state->socket));
            },
            handler, buffers);
    }

    // Queues `text` as one unmasked WebSocket text frame.
    void send_text(std::shared_ptr<const std::string> text);
    // Forgets relay frames that have not started going out; the WebSocket layer's writes stay.
    void drop_queued_text();
    // Bytes queued and not yet written.
    std::size_t queued_bytes() const { return state_->queued_bytes; }
    // Calls `drained` once, the next time a write leaves at most `low_bytes` queued.
    void on_drained(std::size_t low_bytes, std::function<void()> drained);

private:
    struct Completion {
        virtual ~Completion() = default;
        virtual void complete(boost::system::error_code ec, std::size_t bytes) = 0;
    };
    template <class Handler>
    struct CompletionOf final : Completion {
        CompletionOf(Handler h, RelaySocket& socket)
            : handler(std::move(h)),
              work(boost::asio::make_work_guard(
                  boost::asio::get_associated_executor(handler, socket.get_executor()))) {}
        void complete(boost::system::error_code ec, std::size_t bytes) override {
            // Posted: a completion may be due while its write is still being started.
            auto executor = work.get_executor();
            work.reset();
            boost::asio::post(executor,
                              boost::beast::bind_front_handler(std::move(handler), ec, bytes));
        }
        Handler handler;
        boost::asio::executor_work_guard<
            boost::asio::associated_executor_t<Handler, RelaySocket::executor_type>>
            work;
    };

    struct Entry {
        std::array<std::uint8_t, 10> header{};
        std::size_t header_bytes = 0;
        std::shared_ptr<const std::string> text;       // a relay frame
        std::vector<boost::asio::const_buffer> pieces; // a write of the WebSocket layer
        std::unique_ptr<Completion> done;              // and its completion
        std::size_t size = 0;
        std::size_t written = 0;
    };

    struct State : std::enable_shared_from_this<State> {
        explicit State(RelaySocket s) : socket(std::move(s)) {}
        void push(Entry entry);
        void push_layer_write(std::vector<boost::asio::const_buffer> pieces,
                              std::unique_ptr<Completion> done);
        void write();
        void on_written(boost::system::error_code ec, std::size_t bytes);
        void fail(boost::system::error_code ec);

        RelaySocket socket;
        std::deque<Entry> queue;
        std::size_t queued_bytes = 0;
        std::size_t in_flight = 0;                      // entries the current write covers
        std::vector<boost::asio::const_buffer> buffers; // of the current write, kept for reuse
        bool writing = false;
        boost::system::error_code error;
        std::size_t drain_low = 0;
        std::function<void()> drained;
    };

    std::shared_ptr<State> state_;
};

// The WebSocket layer's closing handshake ends with these.
void teardown(boost::beast::role_type role, BatchingSocket& socket, boost::system::error_code& ec);

template <class Handler>
void async_teardown(boost::beast::role_type role, BatchingSocket& socket, Handler&& handler) {
    socket.drop_queued_text();
    boost::beast::websocket::async_teardown(role, socket.next_layer(),
                                            std::forward<Handler>(handler));
}

} // namespace rooms
