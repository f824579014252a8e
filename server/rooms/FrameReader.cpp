/*
 * Parses client WebSocket frames in place in one buffer, where begin_ and end_ mark the bytes
 * received and not yet parsed. The caller reads into what prepare() returns, reports the count
 * with commit(), then calls next() until it gives nothing. A text that fits one frame comes back
 * as a view into that buffer; fragments are first joined in message_, and control frames may
 * arrive between them. A failure is final: next() gives nothing after it.
 */
#include "server/rooms/FrameReader.h"

#include "platform/protocol/Utf8.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace rooms {

namespace {

constexpr std::size_t min_read_bytes = 4096;
// What the buffer has between large messages.
constexpr std::size_t usual_bytes = 4 * min_read_bytes;
constexpr std::size_t max_control_payload = 125;

constexpr std::uint16_t protocol_error = 1002;
constexpr std::uint16_t unknown_data = 1003;
constexpr std::uint16_t bad_payload = 1007;
constexpr std::uint16_t too_big = 1009;

// Bit 0x8 sets the control opcodes apart from the data ones; next() tests that bit.
enum Opcode : std::uint8_t {
    continuation = 0x0,
    text = 0x1,
    binary = 0x2,
    close = 0x8,
    ping = 0x9,
    pong = 0xA,
};

// Byte i is XORed with key[i % 4]. The wide loop stops at a multiple of eight, so the tail starts
// at the key's first byte again: 11 bytes are one chunk, then bytes 8, 9 and 10 with key bytes 0,
// 1 and 2.
void unmask(char* data, std::size_t size, const std::array<std::uint8_t, 4>& key) {
    // Eight bytes at a time with the key repeated, then the tail byte by byte.
    std::uint64_t wide = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        wide |= static_cast<std::uint64_t>(key[i % 4]) << (8 * i);
    }
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, data + i, 8);
        chunk ^= wide;
        std::memcpy(data + i, &chunk, 8);
    }
    for (; i < size; ++i) {
        data[i] = static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ key[i % 4]);
    }
}

// The codes a close frame may carry on the wire.
bool valid_close_code(std::uint16_t code) {
    // 1004 to 1006 are left out: the protocol reserves them, and 1005 and 1006 must not appear in
    // a frame.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

} // namespace

FrameReader::FrameReader(std::size_t max_message_bytes)
    : max_message_bytes_(max_message_bytes), buffer_(usual_bytes) {}

boost::asio::mutable_buffer FrameReader::prepare() {
    if (buffer_.size() > usual_bytes && end_ - begin_ <= usual_bytes / 2) {
        // A large message is through: its room goes back, so that what a connection holds
        // between messages is small again.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        // Resizing down would keep the old capacity, so a smaller vector is swapped in. The
        // unparsed bytes are at the front and fill at most half of it.
        std::vector<char>(buffer_.begin(), buffer_.begin() + usual_bytes).swap(buffer_);
    }
    // With a 16384-byte buffer, begin_ at 12000 and end_ at 13000, only 3384 bytes are free at the
    // end: the 1000 unparsed bytes move to the front and nothing is allocated.
    if (buffer_.size() - end_ < min_read_bytes) {
        reserve_from_begin(end_ - begin_ + min_read_bytes);
    }
    return boost::asio::buffer(buffer_.data() + end_, buffer_.size() - end_);
}

// The count must not exceed the size of the buffer prepare() last returned.
void FrameReader::commit(std::size_t bytes) {
    end_ += bytes;
}

// Moving or reallocating here invalidates views into the buffer, earlier payloads included.
void FrameReader::reserve_from_begin(std::size_t bytes) {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() < bytes) {
        buffer_.reserve(bytes); // exactly: the message size limit bounds it
        buffer_.resize(bytes);
    }
}

// Fragments already joined in message_ are not part of the result, hence the call between messages
// only.
std::string FrameReader::take_unparsed() {
    std::string bytes(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_ = 0;
    return bytes;
}

// After the reserve begin_ is 0, so the bytes already held are the first end_ ones. They must move
// up before the new bytes are copied over their place.
void FrameReader::feed(std::string_view bytes) {
    reserve_from_begin(end_ - begin_ + bytes.size());
    std::memmove(buffer_.data() + bytes.size(), buffer_.data(), end_);
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    end_ += bytes.size();
}

FrameReader::Event FrameReader::fail(std::uint16_t code, std::string_view why) {
    failed_ = true;
    return Event{Kind::Fail, why, code};
}

std::optional<FrameReader::Event> FrameReader::next() {
    if (failed_) {
        return std::nullopt;
    }
    // The joined message was kept so that the last event's view stayed readable; it is dropped
    // only now.
    if (message_done_) {
        message_.clear();
        if (message_.capacity() > usual_bytes) {
            message_.shrink_to_fit();
        }
        message_done_ = false;
    }
    for (;;) {
        const std::size_t available = end_ - begin_;
        if (available < 2) {
            return std::nullopt;
        }
        const auto* head = reinterpret_cast<const std::uint8_t*>(buffer_.data() + begin_);
        const bool fin = (head[0] & 0x80) != 0;
        const std::uint8_t opcode = head[0] & 0x0F;
        const std::size_t size_bytes = (head[1] & 0x7F) == 126   ? 2
                                       : (head[1] & 0x7F) == 127 ? 8
                                                                 : 0;
        const std::size_t header_bytes = 2 + size_bytes + 4;
        // This check and the mask check need just the first two bytes, so they come before the
        // wait for the full header.
        if ((head[0] & 0x70) != 0) {
            return fail(protocol_error, "reserved bits set");
        }
        if ((head[1] & 0x80) == 0) {
            return fail(protocol_error, "client frames must be masked");
        }
        if (available < header_bytes) {
            return std::nullopt;
        }
        std::uint64_t size = head[1] & 0x7F;
        if (size_bytes > 0) {
            size = 0;
            for (std::size_t i = 0; i < size_bytes; ++i) {
                size = (size << 8) | head[2 + i];
            }
        }
        const bool control = (opcode & 0x8) != 0;
        if (control) {
            if (opcode != close && opcode != ping && opcode != pong) {
                return fail(protocol_error, "unknown opcode");
            }
            if (!fin || size > max_control_payload) {
                return fail(protocol_error, "bad control frame");
            }
        } else if (opcode == binary && !in_message_) {
            return fail(unknown_data, "binary frames are not accepted");
        } else if (opcode != text && opcode != continuation) {
            return fail(protocol_error, "unknown opcode");
        } else if ((opcode == continuation) != in_message_) {
            // Either a continuation with no message begun, or a new text before the current one
            // has ended.
            return fail(protocol_error, "bad continuation");
        } else if (size > max_message_bytes_ - message_.size()) {
            // Subtracting from the limit cannot wrap, as message_ never exceeds it, while adding a
            // 64-bit size could. With a limit of 1000 and 600 bytes joined, a frame of 401 fails.
            return fail(too_big, "message too big");
        }
        const std::size_t frame_bytes = header_bytes + static_cast<std::size_t>(size);
        if (available < frame_bytes) {
            // A frame is unmasked and returned in one piece, so the buffer must hold all of it
            // from begin_ on.
            reserve_from_begin(frame_bytes);
            return std::nullopt;
        }
        std::array<std::uint8_t, 4> key{};
        std::memcpy(key.data(), head + 2 + size_bytes, 4);
        char* payload = buffer_.data() + begin_ + header_bytes;
        unmask(payload, static_cast<std::size_t>(size), key);
        begin_ += frame_bytes;
        const std::string_view data(payload, static_cast<std::size_t>(size));
        if (opcode == ping) {
            return Event{Kind::Ping, data};
        }
        if (opcode == pong) {
            return Event{Kind::Pong, data};
        }
        if (opcode == close) {
            if (data.size() == 1 || (data.size() > 2 && !protocol::valid_utf8(data.substr(2)))) {
                return fail(protocol_error, "bad close frame");
            }
            // The code is sent high byte first: 0x03 0xE8 is 3 * 256 + 232 = 1000. An empty
            // payload is allowed and gives 0.
            std::uint16_t code =
                data.size() >= 2
                    ? static_cast<std::uint16_t>((static_cast<std::uint8_t>(data[0]) << 8) |
                                                 static_cast<std::uint8_t>(data[1]))
                    : 0;
            if (code != 0 && !valid_close_code(code)) {
                return fail(protocol_error, "bad close code");
            }
            return Event{Kind::Close, data, code};
        }
        if (fin && !in_message_) {
            if (!protocol::valid_utf8(data)) {
                return fail(bad_payload, "text is not valid UTF-8");
            }
            return Event{Kind::Text, data};
        }
        // With a limit of 65536 and 40000 bytes filling the capacity, 10000 more would double it
        // to 80000, which is cut to 65536.
        if (message_.capacity() < message_.size() + data.size()) {
            // Exactly what the message may grow to at most, not double what it has.
            message_.reserve(std::min(max_message_bytes_, std::max(message_.size() + data.size(),
                                                                   2 * message_.capacity())));
        }
        message_.insert(message_.end(), data.begin(), data.end());
        in_message_ = !fin;
        if (fin) {
            const std::string_view whole(message_.data(), message_.size());
            // A character may be split between two fragments, so only the joined text can be
            // checked.
            if (!protocol::valid_utf8(whole)) {
                return fail(bad_payload, "text is not valid UTF-8");
            }
            message_done_ = true;
            return Event{Kind::Text, whole};
        }
    }
}

} // namespace rooms
