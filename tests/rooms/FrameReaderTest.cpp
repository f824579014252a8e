// The relay's WebSocket read side on hand-made client frames.
#include "server/rooms/FrameReader.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rooms {
namespace {

using Kind = FrameReader::Kind;

// A client frame: `first` is the FIN bit and opcode byte; masked unless told otherwise.
std::string frame(std::uint8_t first, const std::string& payload, bool masked = true) {
    std::string out;
    out.push_back(static_cast<char>(first));
    const std::uint8_t mask_bit = masked ? 0x80 : 0;
    // Up to 125 the length sits in the low seven bits; 126 announces two length bytes and 127
    // eight, high byte first. So 1025 becomes 126, 0x04, 0x01, and 70000 (0x11170) ends in 0x01,
    // 0x11, 0x70.
    if (payload.size() < 126) {
        out.push_back(static_cast<char>(mask_bit | payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        out.push_back(static_cast<char>(mask_bit | 126));
        out.push_back(static_cast<char>(payload.size() >> 8));
        out.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
        out.push_back(static_cast<char>(mask_bit | 127));
        for (int i = 7; i >= 0; --i) {
            out.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
        }
    }
    const char key[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked) {
        out.append(key, 4);
    }
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // Masking is XOR with the key repeated every four bytes, counted from the start of this
        // frame's payload.
        out.push_back(masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i]);
    }
    return out;
}

// An event copied out of the reader, payload included, so it can be checked after the reader has
// moved on. The tests look at `code` for Close and Fail events.
struct Seen {
    Kind kind;
    std::string payload;
    std::uint16_t code;
};

// Feeds `bytes` in reads of at most `step` and collects every event.
std::vector<Seen> read_all(FrameReader& reader, const std::string& bytes, std::size_t step) {
    std::vector<Seen> seen;
    for (std::size_t at = 0; at < bytes.size();) {
        auto space = reader.prepare();
        // The reader decides how much room it offers, so a read may be smaller than `step`;
        // commit() tells it how much was really filled.
        const std::size_t n = std::min({step, space.size(), bytes.size() - at});
        std::memcpy(space.data(), bytes.data() + at, n);
        reader.commit(n);
        at += n;
        // One read can finish several frames or none, so events are drained until there are none
        // left.
        while (auto event = reader.next()) {
            seen.push_back({event->kind, std::string(event->payload), event->close_code});
        }
    }
    return seen;
}

TEST(FrameReaderTest, MessagesAndControlFramesComeOutWholeHoweverTheBytesArrive) {
    const std::string big(70000, 'b'); // a 64-bit length
    // In the first byte 0x80 marks the last frame of a message and the low four bits give the
    // kind: 1 text, 0 continuation, 8 close, 9 ping, A pong. The close payload is two bytes of
    // code, 0x03E8 = 1000, and the reason "bye"; its literal is split because the "b" would
    // otherwise be read as part of the hex escape.
    const std::string bytes = frame(0x81, "{\"op\":\"hello\"}") + frame(0x01, "frag") +
                              frame(0x89, "p1") + frame(0x80, "mented") + frame(0x81, big) +
                              frame(0x8A, "") +
                              frame(0x88, std::string("\x03\xe8"
                                                      "bye",
                                                      5));
    // All at once, byte by byte, in steps that cut through headers, and in steps that cut only the
    // longer payload into many reads.
    for (std::size_t step : {bytes.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        FrameReader reader(128 * 1024);
        const auto seen = read_all(reader, bytes, step);
        // Seven frames give six events, since "frag" and "mented" join into one message.
        ASSERT_EQ(seen.size(), 6u) << "step " << step;
        EXPECT_EQ(seen[0].payload, "{\"op\":\"hello\"}");
        EXPECT_EQ(seen[1].kind, Kind::Ping) << "a ping between fragments comes out at once";
        EXPECT_EQ(seen[1].payload, "p1");
        EXPECT_EQ(seen[2].kind, Kind::Text);
        EXPECT_EQ(seen[2].payload, "fragmented");
        EXPECT_EQ(seen[3].payload, big);
        EXPECT_EQ(seen[4].kind, Kind::Pong);
        EXPECT_EQ(seen[5].kind, Kind::Close);
        EXPECT_EQ(seen[5].code, 1000);
    }
}

TEST(FrameReaderTest, FramesTheProtocolForbidsFailWithTheirCloseCode) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint16_t code;
    };
    // The limit is 1024, so 1025 bytes in one frame are too many, and so are two fragments of 600.
    // 0xC1 is a final text frame with a reserved bit set, and the close payload 0x03ED is 1005, a
    // code that may not be sent. The byte 0xC3 needs a continuation byte after it, which "(" is
    // not, so the error only shows across the fragments. Bad UTF-8 in a close reason is expected
    // as 1002, not as the 1007 used for messages.
    const Case cases[] = {
        {"unmasked", frame(0x81, "x", false), 1002},
        {"reserved bit", frame(0xC1, "x"), 1002},
        {"unknown opcode", frame(0x83, "x"), 1002},
        {"binary", frame(0x82, "x"), 1003},
        {"continuation out of a message", frame(0x80, "x"), 1002},
        {"new message inside a fragmented one", frame(0x01, "a") + frame(0x81, "b"), 1002},
        {"fragmented ping", frame(0x09, "x"), 1002},
        {"control payload over 125 bytes", frame(0x89, std::string(126, 'p')), 1002},
        {"message over the limit", frame(0x81, std::string(1025, 'x')), 1009},
        {"fragments over the limit",
         frame(0x01, std::string(600, 'x')) + frame(0x80, std::string(600, 'x')), 1009},
        {"invalid UTF-8", frame(0x81, "\xff\xfe"), 1007},
        {"invalid UTF-8 across fragments", frame(0x01, "\xc3") + frame(0x80, "("), 1007},
        {"surrogate", frame(0x81, "\xED\xA0\x80"), 1007},
        {"overlong form", frame(0x81, "\xC0\xAF"), 1007},
        {"character cut by the end of the message", frame(0x01, "ok") + frame(0x80, "\xE2\x82"),
         1007},
        {"close reason not UTF-8", frame(0x88, std::string("\x03\xe8\xC0\x80", 4)), 1002},
        {"one-byte close payload", frame(0x88, "x"), 1002},
        {"close code not for the wire", frame(0x88, std::string("\x03\xed", 2)), 1002},
    };
    for (const auto& c : cases) {
        FrameReader reader(1024);
        // A valid frame follows each bad one: if the reader went on after the failure, the last
        // event would be this text and not Fail.
        const auto seen = read_all(reader, c.bytes + frame(0x81, "after"), 3);
        ASSERT_FALSE(seen.empty()) << c.what;
        EXPECT_EQ(seen.back().kind, Kind::Fail) << c.what << ": nothing is read after a failure";
        EXPECT_EQ(seen.back().code, c.code) << c.what;
    }
}

TEST(FrameReaderTest, LargeMessagesHoldNoMoreThanTheLimitAndGiveTheirRoomBack) {
    constexpr std::size_t limit = 112 * 1024;
    constexpr std::size_t one_read = 16 * 1024;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Adds up to exactly the limit of 114688: 40000 in the first fragment, 70 times 1000 in the
    // middle, and 4688 in the last.
    std::string fragments = frame(0x01, std::string(40000, 'a'));
    for (int i = 0; i < 70; ++i) {
        fragments += frame(0x00, std::string(1000, 'b'));
    }
    fragments += frame(0x80, std::string(limit - 40000 - 70 * 1000, 'c'));
    const Case cases[] = {
        {"one frame at the limit", frame(0x81, std::string(limit, 'x'))},
        {"fragments up to the limit", fragments},
    };
    for (const auto& c : cases) {
        for (std::size_t step : {std::size_t{1000}, std::size_t{65536}}) {
            FrameReader reader(limit);
            std::size_t most = 0;
            std::size_t messages = 0;
            for (std::size_t at = 0; at < c.bytes.size();) {
                auto space = reader.prepare();
                const std::size_t n = std::min({step, space.size(), c.bytes.size() - at});
                std::memcpy(space.data(), c.bytes.data() + at, n);
                reader.commit(n);
                at += n;
                while (auto event = reader.next()) {
                    // Each input is a single message, so the only event carries the full limit.
                    EXPECT_EQ(event->payload.size(), limit) << c.what;
                    ++messages;
                }
                // Sampled after every read, so that growth in the middle of a message counts too,
                // not just the final size.
                most = std::max(most, reader.held_bytes());
            }
            EXPECT_EQ(messages, 1u) << c.what;
            // Beyond the message itself the reader may hold one read and one frame header. The
            // longest header is 14 bytes: 2 fixed, 8 of length and 4 of mask key, which makes
            // 131086 in all.
            EXPECT_LE(most, limit + one_read + 14) << c.what << ", reads of " << step;
            // The size is checked after a further prepare(), with the message already consumed; by
            // then the buffer must be down to a single read.
            reader.prepare();
            EXPECT_EQ(reader.held_bytes(), one_read) << c.what << ": its room went back";
        }
    }
}

TEST(FrameReaderTest, CharactersSplitBetweenFragmentsAreCheckedOnTheWholeMessage) {
    // The first fragment ends in a lone 0xC3 and the second in 0xE2 0x82, so a check made on each
    // fragment by itself would refuse both.
    FrameReader reader(1024);
    // "é" and "€" each cut in two by the fragment boundary; the message is valid UTF-8.
    const auto seen = read_all(
        reader, frame(0x01, "caf\xC3") + frame(0x00, "\xA9 \xE2\x82") + frame(0x80, "\xAC"), 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::Text);
    EXPECT_EQ(seen[0].payload, "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(FrameReaderTest, BytesReadAheadAreHandedOverBetweenMessagesAndReadFirst) {
    FrameReader first(1024);
    const std::string bytes = frame(0x81, "join") + frame(0x81, "call 1") + frame(0x01, "call ");
    auto space = first.prepare();
    // Copied in one go without a size check, so the first prepare() has to offer at least these 33
    // bytes (10, 12 and 11).
    std::memcpy(space.data(), bytes.data(), bytes.size());
    first.commit(bytes.size());
    // Only "join" is taken. One whole message and the opening fragment of another stay unparsed in
    // the first reader.
    ASSERT_EQ(first.next()->payload, "join");

    FrameReader second(1024);
    // The leftover bytes must go in before anything new is read, or the frames would be out of
    // order.
    second.feed(first.take_unparsed());
    const auto seen = read_all(second, frame(0x80, "2"), 1);
    ASSERT_EQ(seen.size(), 2u);
    // This message was already complete in the bytes handed over, so it comes out ahead of the new
    // one.
    EXPECT_EQ(seen[0].payload, "call 1");
    // The fragment begun in the first reader's bytes is completed by a frame that only the second
    // one received.
    EXPECT_EQ(seen[1].payload, "call 2");
}

} // namespace
} // namespace rooms
