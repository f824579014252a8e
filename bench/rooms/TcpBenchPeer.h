#pragma once

#include "bench/rooms/BenchPeer.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <deque>

namespace rooms::bench {

// A client of the plain TCP floor relay: frames with a 4-byte length in front.
class TcpBenchPeer final : public BenchPeer, public std::enable_shared_from_this<TcpBenchPeer> {
public:
    TcpBenchPeer(boost::asio::io_context& io, unsigned short port);
    void start(Handler handler) override;
    void send(std::string frame) override;
    void close() override;

private:
    void read_header();
    void read_body(std::uint32_t size);
    void write_next();

    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::ip::tcp::socket socket_;
    std::array<unsigned char, 4> header_{};
    std::string body_;
    std::deque<std::string> queue_;
    Handler handler_;
};

} // namespace rooms::bench
