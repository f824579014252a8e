#pragma once

#include "bench/rooms/BenchPeer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

namespace rooms::bench {

// A rooms client reduced to its frames, so that the benchmark measures the relay.
class WsBenchPeer final : public BenchPeer, public std::enable_shared_from_this<WsBenchPeer> {
public:
    WsBenchPeer(boost::asio::io_context& io, unsigned short port);
    void start(Handler handler) override;
    void send(std::string frame) override;
    void close() override;

private:
    void read();
    void write_next();

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    Handler handler_;
};

} // namespace rooms::bench
