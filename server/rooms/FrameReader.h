#pragma once

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rooms {

// The read side of a relay connection's WebSocket: turns the bytes a client sends into its
// text messages and control frames. Client frames must be masked; binary messages, unknown
// opcodes, reserved bits and messages over the size limit are failures, each with the close
// code the connection ends with. It owns the bytes it has received and not yet parsed, so a
// connection can be handed to another thread between two messages with nothing lost.
class FrameReader {
public:
    enum class Kind { Text, Ping, Pong, Close, Fail };
    struct Event {
        Kind kind = Kind::Fail;
        // Text: the whole message; Ping, Pong: the payload; Close: the code and reason as
        // sent; Fail: why.
        std::string_view payload;
        std::uint16_t close_code = 0; // Close: what the client sent (0: none); Fail: to send
    };

    explicit FrameReader(std::size_t max_message_bytes);

    // Room for the next read from the socket, then how much of it was filled.
    boost::asio::mutable_buffer prepare();
    void commit(std::size_t bytes);
    // The next event, or none until more bytes are in. A payload stays valid until the next
    // call. After a failure the reader is of no further use.
    std::optional<Event> next();

    // Bytes in and not yet parsed; between messages only (not mid_message()).
    std::string take_unparsed();
    // Bytes to parse before anything read later: what an earlier reader handed over.
    void feed(std::string_view bytes);
    bool mid_message() const { return in_message_; }
    // The memory its buffers hold: at most the message size limit and one read of 16 KiB,
    // and 16 KiB again once a large message is through.
    std::size_t held_bytes() const { return buffer_.capacity() + message_.capacity(); }

private:
    Event fail(std::uint16_t code, std::string_view why);
    // Makes room for `bytes` from the parse position on.
    void reserve_from_begin(std::size_t bytes);

    std::size_t max_message_bytes_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;     // first byte not yet parsed
    std::size_t end_ = 0;       // end of the bytes received
    std::vector<char> message_; // the fragments of a message so far
    bool in_message_ = false;
    bool message_done_ = false;
    bool failed_ = false;
};

} // namespace rooms
