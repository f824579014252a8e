#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rooms::bench {

// How a load client's frames travel: WebSocket text frames (masked from the client, as the
// relay requires) or the plain floor's 4-byte length in front of each frame.
enum class Framing { websocket, length_prefixed };

using MaskKey = std::array<std::uint8_t, 4>;

// One frame as a client writes it; the payload of a WebSocket frame masked with `key`.
std::string encode_frame(Framing framing, std::string_view text, const MaskKey& key);

// A client connection on a plain blocking descriptor, used to set a load run up: it connects,
// opens the WebSocket (for the relay), sends and reads whole frames, and then hands its
// descriptor to the load generator with nothing left unread.
class RawConnection {
public:
    RawConnection(unsigned short port, Framing framing);
    RawConnection(RawConnection&& other) noexcept;
    RawConnection& operator=(RawConnection&&) = delete;
    RawConnection(const RawConnection&) = delete;
    ~RawConnection();

    void send(std::string_view text);
    // The next text frame; throws after 10 s without one.
    std::string receive();
    // Reads frames until one with this op, which it returns parsed.
    nlohmann::json expect(std::string_view op);
    // The descriptor, which the caller now owns; throws if bytes were read and not consumed.
    int release();

private:
    enum class Taken { nothing, text, control };
    void open_websocket();
    void fill();
    Taken take_frame(std::string& text);

    int fd_ = -1;
    Framing framing_;
    MaskKey key_{};
    std::string buffer_;
};

} // namespace rooms::bench
