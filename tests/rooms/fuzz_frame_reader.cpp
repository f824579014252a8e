// Fuzz target for the relay's WebSocket read side: hostile bytes from a client. The first byte
// of an input picks how the bytes arrive (the size of each read) and the message limit; the
// rest is what the client sends. Beyond not crashing, the reader must hold its promises: no
// event after a failure, no text over the limit or not UTF-8, control payloads of at most 125
// bytes, and the same events however the bytes are cut into reads and whether a second reader
// takes over between two messages. Built with libFuzzer when available (QUORVEL_LIBFUZZER);
// otherwise fuzz_frame_reader_main.cpp drives it over the seed corpus (frame_corpus/).

#include "platform/protocol/Utf8.h"
#include "server/rooms/FrameReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using rooms::FrameReader;
using Kind = FrameReader::Kind;

struct Seen {
    Kind kind;
    std::string payload;
    std::uint16_t code;
    bool operator==(const Seen&) const = default;
};

[[noreturn]] void fault(const char* what, std::size_t size) {
    std::fprintf(stderr, "frame reader fuzz: %s (input of %zu bytes)\n", what, size);
    std::abort();
}

void check(const Seen& event, std::size_t max_message, std::size_t size) {
    switch (event.kind) {
    case Kind::Text:
        if (event.payload.size() > max_message) {
            fault("a text message over the limit came out", size);
        }
        if (!protocol::valid_utf8(event.payload)) {
            fault("a text message that is not UTF-8 came out", size);
        }
        break;
    case Kind::Ping:
    case Kind::Pong:
    case Kind::Close:
        if (event.payload.size() > 125) {
            fault("a control payload over 125 bytes came out", size);
        }
        break;
    case Kind::Fail:
        if (event.code == 0) {
            fault("a failure without a close code", size);
        }
        break;
    }
}

// Reads `bytes` in reads of `step`; with `hand_over`, a new reader takes over at the first
// chance after that many events (between two messages, as the relay moves a connection).
std::vector<Seen> read_all(std::string_view bytes, std::size_t step, std::size_t max_message,
                           std::size_t hand_over) {
    std::vector<Seen> seen;
    std::vector<FrameReader> readers;
    readers.emplace_back(max_message);
    bool handed = false;
    for (std::size_t at = 0; at < bytes.size();) {
        auto space = readers.back().prepare();
        const std::size_t n = std::min({step, space.size(), bytes.size() - at});
        std::memcpy(space.data(), bytes.data() + at, n);
        readers.back().commit(n);
        at += n;
        while (auto event = readers.back().next()) {
            seen.push_back({event->kind, std::string(event->payload), event->close_code});
            if (event->kind == Kind::Fail) {
                if (readers.back().next()) {
                    fault("an event after a failure", bytes.size());
                }
                return seen;
            }
            if (!handed && seen.size() >= hand_over && !readers.back().mid_message()) {
                handed = true;
                std::string unparsed = readers.back().take_unparsed();
                readers.emplace_back(max_message);
                readers.back().feed(unparsed);
            }
        }
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t step = 1 + (data[0] & 0x0F) * 3;
    const std::size_t max_message = (data[0] & 0x10) != 0 ? 64 : 64 * 1024;
    const std::size_t hand_over = (data[0] >> 5) & 0x07;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto whole = read_all(bytes, bytes.size() + 1, max_message, SIZE_MAX);
    for (const auto& event : whole) {
        check(event, max_message, size);
    }
    if (read_all(bytes, step, max_message, hand_over) != whole) {
        fault("the events depend on how the bytes arrive", size);
    }
    return 0;
}
