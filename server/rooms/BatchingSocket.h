#pragma once

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rooms {

// A relay shard's strand, and a socket bound to it by type: that spares every operation on
// the socket the cost of a type-erased executor.
using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
using RelaySocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Strand>;

// The write side of one relay connection's WebSocket. Text frames and control frames (pings,
// pongs, the close frame) join one queue, and whatever queued up while a write was in flight
// leaves in the next one, gathered into a single system call. A relayed frame's text is
// shared between all the connections it goes to; nothing is copied.
class BatchingSocket {
    struct State;

public:
    // One frame waiting to go out: the header, then a relayed text or a control payload.
    struct Entry {
        std::array<std::uint8_t, 10> header{};
        std::size_t header_bytes = 0;
        std::shared_ptr<const std::string> text; // a text frame
        std::string control;                     // a control frame's payload
        bool is_control = false;
        std::size_t size = 0;
        std::size_t written = 0;
    };
    // What a connection hands to the thread it moves to: the socket's descriptor and the
    // frames not yet (or not wholly) written.
    struct Released {
        boost::asio::ip::tcp protocol = boost::asio::ip::tcp::v4();
        int descriptor = -1;
        std::deque<Entry> queue;
    };

    // While one is open on a thread, frames queued there for a socket with no write in flight
    // wait for the batch to close and then go out at once, each socket's in one system call
    // written right away (a write that cannot finish goes on asynchronously). The relay opens
    // one around everything a read brings: every frame that read makes go to one connection
    // leaves in one write, and a write that completes at once costs no wake-up of its own.
    // Nested batches are part of the outermost one. Frames queued with no batch open are
    // written as before: the first at once, what queues behind it in the next write.
    class Batch {
    public:
        Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();

    private:
        friend class BatchingSocket;
        bool outermost_;
        std::vector<std::shared_ptr<State>> pending_; // sockets waiting for the batch
    };

    explicit BatchingSocket(RelaySocket socket);
    BatchingSocket(RelaySocket socket, std::deque<Entry> queue);

    RelaySocket& socket() { return state_->socket; }

    // Queues `text` as one unmasked text frame.
    void send_text(std::shared_ptr<const std::string> text);
    // Queues a control frame (ping, pong, close); its payload is at most 125 bytes.
    void send_control(std::uint8_t opcode, std::string_view payload);
    // Forgets text frames that have not started going out; control frames stay.
    void drop_queued_text();
    // Once everything queued is written, ends the sending direction (a FIN after the close
    // frame); the read side stays open to see the client's answer.
    void shutdown_after_flush();
    // Bytes queued and not yet written.
    std::size_t queued_bytes() const { return state_->queued_bytes; }
    // Calls `drained` once, the next time a write leaves at most `low_bytes` queued.
    void on_drained(std::size_t low_bytes, std::function<void()> drained);
    // Stops writing, and once no write is in flight takes the descriptor from the socket and
    // gives it and the queue to `released` (on the socket's executor). A failed socket gives
    // a descriptor of -1.
    void release(std::function<void(Released)> released);

private:
    struct State : std::enable_shared_from_this<State> {
        explicit State(RelaySocket s) : socket(std::move(s)) {}
        void push(Entry entry);
        // Gathers the buffers of the next write; false when there is nothing to write.
        bool gather();
        void write();
        // Writes what is queued now, without waiting, and goes on asynchronously with the rest.
        void write_now();
        void on_written(boost::system::error_code ec, std::size_t bytes);
        void fail(boost::system::error_code ec);
        void when_idle();
        void hand_over();

        RelaySocket socket;
        std::deque<Entry> queue;
        std::size_t queued_bytes = 0;
        std::size_t in_flight = 0;                      // entries the current write covers
        std::vector<boost::asio::const_buffer> buffers; // of the current write, kept for reuse
        bool writing = false;
        bool in_batch = false; // waiting for the thread's batch to close
        bool handed_over = false;
        bool shutdown_requested = false;
        boost::system::error_code error;
        std::size_t drain_low = 0;
        std::function<void()> drained;
        std::function<void(Released)> released;
    };

    std::shared_ptr<State> state_;
};

} // namespace rooms
