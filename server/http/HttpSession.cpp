#include "server/http/HttpSession.h"

#include "server/ServerLog.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

std::string path_of(beast::string_view target) {
    auto text = std::string(target);
    return text.substr(0, text.find('?'));
}

std::string bearer_token(const HttpServer::Request& request) {
    auto header = request[http::field::authorization];
    constexpr beast::string_view prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.substr(0, prefix.size()) != prefix) {
        return {};
    }
    return std::string(header.substr(prefix.size()));
}

} // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket,
                         std::shared_ptr<HttpServer::Shared> shared)
    : stream_(std::move(socket)), shared_(std::move(shared)) {}

void HttpSession::read_request() {
    parser_.emplace();
    parser_->body_limit(shared_->limits.max_body);
    parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.max_header));
    stream_.expires_after(std::chrono::seconds(shared_->limits.idle_timeout_seconds));
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

void HttpSession::on_read(beast::error_code ec, std::size_t) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec == boost::asio::error::connection_reset || ec == boost::asio::error::operation_aborted) {
        close();
        return;
    }
    if (ec) {
        send_parse_error(ec);
        return;
    }
    auto& request = parser_->get();
    if (beast::websocket::is_upgrade(request) && try_upgrade(request)) {
        return;
    }
    answer(request);
}

bool HttpSession::try_upgrade(HttpServer::Request& request) {
    auto it = shared_->upgrades.find(path_of(request.target()));
    if (it == shared_->upgrades.end()) {
        return false;
    }
    stream_.expires_never();
    it->second(std::move(stream_), parser_->release());
    return true;
}

void HttpSession::answer(const HttpServer::Request& request) {
    auto started = std::chrono::steady_clock::now();
    ApiRequest api{std::string(request.method_string()), path_of(request.target()), request.body(),
                   bearer_token(request)};
    ApiResponse result = shared_->router.handle(api);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
    ServerLog::write(result.status >= 500 ? LogSeverity::Error : LogSeverity::Debug, "request",
                     {{"method", api.method},
                      {"path", api.path},
                      {"status", result.status},
                      {"micros", micros}});

    Response response{static_cast<http::status>(result.status), request.version()};
    response.set(http::field::server, "quorvel-server");
    response.set(http::field::content_type, "application/json");
    response.keep_alive(request.keep_alive());
    response.body() = result.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    response.prepare_payload();
    send(std::move(response), !request.keep_alive());
}

void HttpSession::send_parse_error(beast::error_code ec) {
    bool too_large = ec == http::error::body_limit || ec == http::error::header_limit ||
                     ec == http::error::buffer_overflow;
    auto result = too_large ? ApiRouter::error(413, "too-large", "the request is too large")
                            : ApiRouter::error(400, "bad-request",
                                               "the request is not valid HTTP: " + ec.message());
    ServerLog::write(LogSeverity::Debug, "bad-http", {{"reason", ec.message()}});
    Response response{static_cast<http::status>(result.status), 11};
    response.set(http::field::content_type, "application/json");
    response.set(http::field::connection, "close");
    response.body() = result.body.dump();
    response.prepare_payload();
    send(std::move(response), true);
}

void HttpSession::send(Response response, bool close_after) {
    response_ = std::make_shared<Response>(std::move(response));
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), close_after](beast::error_code ec, std::size_t) {
                          self->response_.reset();
                          if (ec) {
                              self->close();
                              return;
                          }
                          if (close_after) {
                              self->linger_close();
                              return;
                          }
                          self->read_request();
                      });
}

// Closing a socket with unread input makes the kernel reset the connection, which can destroy
// the answer just sent (a 413 to a client still uploading). So stop sending, read and drop what
// the client still sends for a short while, then close.
void HttpSession::linger_close() {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    stream_.async_read_some(boost::asio::buffer(discard_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                self->discarded_ += n;
                                if (ec || self->discarded_ > (8u << 20)) {
                                    self->stream_.close();
                                    return;
                                }
                                self->linger_close();
                            });
}

void HttpSession::close() {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.close();
}

} // namespace server
