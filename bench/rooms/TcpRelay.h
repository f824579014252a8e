#pragma once

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rooms::bench {

// The floor the rooms relay is compared with: a relay over plain TCP that pairs connections
// in arrival order and forwards each length-prefixed frame to the partner, without looking
// inside.
class TcpRelay {
public:
    explicit TcpRelay(boost::asio::io_context& io);
    ~TcpRelay();
    unsigned short port() const { return port_; }

    static std::string frame(std::string_view payload);
    static std::uint32_t decode_size(const std::array<unsigned char, 4>& header);

private:
    struct State;
    std::shared_ptr<State> state_;
    unsigned short port_ = 0;
};

} // namespace rooms::bench
