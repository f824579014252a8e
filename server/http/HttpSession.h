#pragma once

#include "server/http/HttpServer.h"
#include "server/http/RequestReader.h"

#include <array>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <optional>

namespace server {

// One client connection: read a request, answer it, and read the next while the client keeps
// the connection alive. A request the parser refuses is answered 400 (or 413 when too large)
// and the connection is closed, since its framing can no longer be trusted.
//
// The session feeds a RequestReader itself rather than reading through a composed operation, so
// that whatever the parser may throw is caught and answered instead of escaping into the I/O
// threads, and every byte a request costs is counted: the read buffer is bounded (a header or
// trailer section must fit in it) and so is the whole request, framing included.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<HttpServer::Shared> shared,
                std::optional<ConnectionCounter::Ticket> ticket = {});
    void start() { read_request(); }

private:
    using Response = HttpServer::Response;

    void read_request();
    void read_more();
    void on_read(boost::beast::error_code ec, std::size_t bytes);
    void parse_buffered();
    void refuse(const RequestReader::Refusal& refusal);
    void on_request();
    bool try_upgrade(HttpServer::Request& request);
    void answer(const HttpServer::Request& request);
    bool try_page(const HttpServer::Request& request);
    void send(Response response, bool close_after);
    void close();
    void linger_close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::shared_ptr<HttpServer::Shared> shared_;
    std::string peer_;
    RequestReader reader_;
    std::optional<ConnectionCounter::Ticket> ticket_; // this connection's place for its address
    std::shared_ptr<Response> response_;
    std::array<char, 4096> discard_{};
    std::size_t discarded_ = 0;
};

} // namespace server
