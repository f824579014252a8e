#pragma once

#include "platform/engine/Result.h"
#include "server/http/ApiRouter.h"
#include "server/http/ConnectionCounter.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace server {

struct HttpLimits {
    std::size_t max_body = 1 << 20; // larger bodies are answered 413
    // The request line and header fields, and also the read buffer: a chunked request's trailer
    // section must fit in it whole, so it bounds trailers too.
    std::size_t max_header = 16 << 10;
    // Everything one request costs on the wire, chunk framing and extensions included.
    std::size_t max_request = 4 << 20;
    int idle_timeout_seconds = 30; // a request must arrive whole within this time
    // HTTP connections open at once from one address (one taken over by an upgrade no longer
    // counts here); the next is closed at once.
    std::size_t max_connections_per_address = 256;
};

// The HTTP/1.1 front of the server: accepts connections on one endpoint, reads requests with
// size limits, answers them through the router, and hands WebSocket upgrade requests for a
// registered path to their handler (which then owns the connection).
class HttpServer {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using UpgradeHandler = std::function<void(boost::beast::tcp_stream, Request)>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    // Answers a request for a page (anything that is not a JSON call) by itself: its status,
    // headers and body; it is given the address the connection comes from. It runs on an I/O
    // thread; what it throws is answered 400.
    using PageHandler = std::function<Response(const Request&, const std::string& address)>;

    HttpServer(boost::asio::io_context& io, const ApiRouter& router, HttpLimits limits = {});
    ~HttpServer();

    engine::Result<void> listen(const boost::asio::ip::tcp::endpoint& endpoint);
    unsigned short port() const;
    // Must be set before listen(); the path is compared without the query.
    void set_upgrade_handler(std::string path, UpgradeHandler handler);
    // Must be set before listen(); the path is compared without the query.
    void set_page_handler(std::string path, PageHandler handler);
    void stop();

    // What a session needs from its server.
    struct Shared {
        const ApiRouter& router;
        HttpLimits limits;
        std::map<std::string, UpgradeHandler> upgrades;
        std::map<std::string, PageHandler> pages;
        std::shared_ptr<ConnectionCounter> connections;
    };

private:
    void accept_next();
    void on_accept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);
    void back_off(const boost::system::error_code& ec);

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    std::shared_ptr<Shared> shared_;
    // Accept failures in a row (the wait before the next try doubles with each) and the log
    // lines they held back.
    int failures_ = 0;
    long unlogged_failures_ = 0;
    std::chrono::steady_clock::time_point last_failure_log_{};
};

} // namespace server
