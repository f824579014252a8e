#pragma once

#include "platform/net/HttpClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <memory>
#include <string>

namespace net {

// One request and its answer over a fresh connection: resolve, connect, write, read, close.
// Each step runs under the client's timeout; any failure ends in the callback with an error.
class HttpExchange : public std::enable_shared_from_this<HttpExchange> {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    HttpExchange(boost::asio::io_context& io, const ServerAddress& address, Request request,
                 std::chrono::milliseconds timeout, HttpClient::Callback done);
    void start();

private:
    void on_resolved(boost::beast::error_code ec, boost::asio::ip::tcp::resolver::results_type);
    void on_connected(boost::beast::error_code ec);
    void on_written(boost::beast::error_code ec);
    void on_read(boost::beast::error_code ec);
    void fail(const std::string& step, boost::beast::error_code ec);

    boost::asio::ip::tcp::resolver resolver_;
    boost::beast::tcp_stream stream_;
    ServerAddress address_;
    Request request_;
    std::chrono::milliseconds timeout_;
    HttpClient::Callback done_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
};

} // namespace net
