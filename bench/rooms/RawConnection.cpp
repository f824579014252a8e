/*
 * Blocking client side of one relay connection, used while setting it up, plus the frame encoding.
 * The constructor connects to loopback and, for websocket framing, completes the HTTP upgrade.
 * After that, receive() alternates between take_frame(), which cuts whole frames off the front of
 * buffer_, and fill(), which appends what the next recv brings. Once setup is done, release()
 * gives the bare descriptor away and the object no longer closes it.
 */
#include "bench/rooms/RawConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace rooms::bench {

namespace {

// Adds the text of the current errno, so it fits only failures that set it; fill() throws its own
// message for a hang-up, where recv returns 0.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("bench: " + what + ": " + std::strerror(errno));
}

// Cuts one 32-bit number into bytes, lowest first: 0x11223344 gives 44 33 22 11.
MaskKey random_key() {
    static thread_local std::mt19937 random{std::random_device{}()};
    const auto bits = static_cast<std::uint32_t>(random());
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

int connect_loopback(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail("socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fail("connect");
    }
    // TCP_NODELAY sends small frames at once instead of holding them back to merge with later
    // ones.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Setting up must not hang on a relay that stopped answering.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// send may take only part of the bytes, so the rest is offered again. MSG_NOSIGNAL turns a closed
// peer into an error here rather than a SIGPIPE.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail("send");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

// The payload comes last in both framings, which make_template() relies on to find its digits. The
// key matters for websocket only.
std::string encode_frame(Framing framing, std::string_view text, const MaskKey& key) {
    std::string out;
    const std::size_t n = text.size();
    if (framing == Framing::length_prefixed) {
        out = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
               static_cast<char>(n)};
        out += text;
        return out;
    }
    out += static_cast<char>(0x81); // FIN, text
    // The high bit announces a mask. 53 bytes give the length byte 0xb5; 300 bytes give 0xfe
    // followed by 01 2c.
    if (n < 126) {
        out += static_cast<char>(0x80 | n);
    } else if (n <= 0xffff) {
        out += static_cast<char>(0x80 | 126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n);
    } else {
        throw std::invalid_argument("bench: frame too long");
    }
    out.append(reinterpret_cast<const char*>(key.data()), key.size());
    for (std::size_t i = 0; i < n; ++i) {
        out += static_cast<char>(text[i] ^ static_cast<char>(key[i % 4]));
    }
    return out;
}

RawConnection::RawConnection(unsigned short port, Framing framing)
    : fd_(connect_loopback(port)), framing_(framing), key_(random_key()) {
    // The destructor does not run for a constructor that throws, so the descriptor has to be
    // closed here.
    try {
        if (framing_ == Framing::websocket) {
            open_websocket();
        }
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_), framing_(other.framing_), key_(other.key_),
      buffer_(std::move(other.buffer_)) {
    // Leaves a single owner; the destructor skips a negative descriptor.
    other.fd_ = -1;
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void RawConnection::open_websocket() {
    write_all(fd_, "GET /rooms HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                   "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n");
    std::size_t end = std::string::npos;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
        fill();
    }
    if (!buffer_.starts_with("HTTP/1.1 101")) {
        throw std::runtime_error("bench: upgrade refused: " + buffer_.substr(0, end));
    }
    // The same read may already have brought frames that follow the headers; they stay for
    // take_frame().
    buffer_.erase(0, end + 4);
}

void RawConnection::send(std::string_view text) {
    write_all(fd_, encode_frame(framing_, text, key_));
}

// Waits for one recv, which may bring less or more than a frame. Running into the receive timeout
// throws.
void RawConnection::fill() {
    char chunk[4096];
    ssize_t n = 0;
    do {
        n = ::recv(fd_, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n == 0) {
        throw std::runtime_error("bench: the relay hung up while setting up");
    }
    if (n < 0) {
        fail("recv while setting up");
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
}

// One whole frame off the front of the buffer, if it holds one.
RawConnection::Taken RawConnection::take_frame(std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data());
    if (framing_ == Framing::length_prefixed) {
        // Nothing is removed until the frame is whole, so the next call starts again at its
        // header.
        if (buffer_.size() < 4) {
            return Taken::nothing;
        }
        const std::size_t n = (std::size_t{bytes[0]} << 24) | (std::size_t{bytes[1]} << 16) |
                              (std::size_t{bytes[2]} << 8) | bytes[3];
        if (buffer_.size() < 4 + n) {
            return Taken::nothing;
        }
        text = buffer_.substr(4, n);
        buffer_.erase(0, 4 + n);
        return Taken::text;
    }
    if (buffer_.size() < 2) {
        return Taken::nothing;
    }
    std::size_t header = 2;
    std::size_t n = bytes[1] & 0x7f;
    if (n == 126) {
        header = 4;
        if (buffer_.size() < header) {
            return Taken::nothing;
        }
        n = (std::size_t{bytes[2]} << 8) | bytes[3];
    } else if (n == 127) {
        throw std::runtime_error("bench: unexpectedly long frame while setting up");
    }
    if (buffer_.size() < header + n) {
        return Taken::nothing;
    }
    // Has to be read before the erase below, since bytes points into buffer_.
    const bool is_text = (bytes[0] & 0x0f) == 0x1;
    text = buffer_.substr(header, n);
    buffer_.erase(0, header + n);
    return is_text ? Taken::text : Taken::control;
}

// Control frames are dropped without an answer, and the loop goes on to the next frame.
std::string RawConnection::receive() {
    std::string text;
    while (true) {
        const Taken taken = take_frame(text);
        if (taken == Taken::text) {
            return text;
        }
        if (taken == Taken::nothing) {
            fill();
        }
    }
}

// Discards frames until one carries the wanted op, so ops have to be expected in the order they
// arrive. Invalid JSON does not throw here; it yields a value that is not an object and is skipped
// too.
nlohmann::json RawConnection::expect(std::string_view op) {
    while (true) {
        auto frame = nlohmann::json::parse(receive(), nullptr, false);
        if (frame.is_object() && frame.value("op", "") == op) {
            return frame;
        }
    }
}

int RawConnection::release() {
    // Whoever reads the descriptor next would miss these bytes and start in the middle of the
    // stream. Throwing before fd_ is cleared leaves the descriptor with this object.
    if (!buffer_.empty()) {
        throw std::runtime_error("bench: unread bytes left after setting up");
    }
    const int fd = fd_;
    fd_ = -1;
    // A zero timeout means that recv waits without limit again.
    timeval none{0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    return fd;
}

} // namespace rooms::bench
