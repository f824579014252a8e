/*
 * Carries one client connection through a chain of asynchronous steps: bytes are read into a
 * bounded buffer and parsed, and a whole request is offered to the upgrade handlers, then the page
 * handlers, then the API router. Completion handlers hold a shared pointer to the session, so it
 * lives while an operation is pending. Only one is pending at a time, so the buffer, the reader
 * and the answer need no lock. Answers leave through send(), which then reads the next request or
 * closes.
 */
#include "server/http/HttpSession.h"

#include "platform/engine/Picture.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// With no '?' find() gives npos and the whole text is kept, so "/a?b=1" and "/a" both give "/a".
std::string path_of(beast::string_view target) {
    auto text = std::string(target);
    return text.substr(0, text.find('?'));
}

// The client may be gone before its session is built; without the error code remote_endpoint()
// would then throw out of the constructor.
std::string address_of(const boost::asio::ip::tcp::socket& socket) {
    boost::system::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string("unknown") : endpoint.address().to_string();
}

// A WebSocket client's key is 16 random bytes in Base64 (24 characters, padded).
bool is_websocket_key(beast::string_view key) {
    auto bytes = engine::base64_decode(std::string_view(key.data(), key.size()));
    // Encoding the bytes again accepts only the encoder's own spelling of a key, whatever looser
    // forms the decoder may take.
    return bytes && bytes->size() == 16 && engine::base64_encode(*bytes) == key;
}

} // namespace

// Members are built in the order the header declares them: buffer_ reads its limit from the
// parameter before shared_ takes it over, peer_ needs stream_, and reader_ needs shared_.
HttpSession::HttpSession(boost::asio::ip::tcp::socket socket,
                         std::shared_ptr<HttpServer::Shared> shared,
                         std::optional<ConnectionCounter::Ticket> ticket)
    : stream_(std::move(socket)), buffer_(shared->limits.max_header), shared_(std::move(shared)),
      peer_(address_of(stream_.socket())), reader_(shared_->limits), ticket_(std::move(ticket)) {}

// Runs again after each answer on a kept connection. send() sets no deadline, so handling a
// request and writing its answer count against this one too.
void HttpSession::read_request() {
    reader_.next();
    // One deadline for the whole request: a client trickling bytes holds its connection no
    // longer than one that sends nothing.
    stream_.expires_after(std::chrono::seconds(shared_->limits.idle_timeout_seconds));
    parse_buffered(); // a pipelined request may already be here
}

void HttpSession::read_more() {
    // The reader refuses a request that fills the buffer, so there is room here; prepare() would
    // throw past max_size(). With 12000 of 16384 bytes held, 4384 are asked for.
    auto room = buffer_.max_size() - buffer_.size();
    stream_.async_read_some(buffer_.prepare(std::min<std::size_t>(room, 8192)),
                            beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

void HttpSession::on_read(beast::error_code ec, std::size_t bytes) {
    if (ec) {
        // Whatever was read of an unfinished request is dropped with the connection.
        close();
        return;
    }
    buffer_.commit(bytes);
    parse_buffered();
}

void HttpSession::parse_buffered() {
    switch (reader_.parse(buffer_)) {
    case RequestReader::State::NeedMore:
        read_more();
        return;
    case RequestReader::State::Refused:
        refuse(reader_.refusal());
        return;
    case RequestReader::State::Done:
        break;
    }
    auto& request = reader_.request();
    if (beast::websocket::is_upgrade(request) && try_upgrade(request)) {
        return;
    }
    // A handler throws before anything of its answer is sent, so a 400 can still go out instead of
    // the exception reaching the I/O thread.
    try {
        if (try_page(request)) {
            return;
        }
        answer(request);
    } catch (const std::exception& e) {
        ServerLog::error("request-failure",
                         {{"path", path_of(request.target())}, {"reason", e.what()}});
        refuse({400, "bad-request", "the request could not be handled"});
    }
}

// True means the request is dealt with, by refusal as well as by hand-over; false passes it on to
// the pages and the router.
bool HttpSession::try_upgrade(HttpServer::Request& request) {
    auto it = shared_->upgrades.find(path_of(request.target()));
    if (it == shared_->upgrades.end()) {
        return false;
    }
    if (!is_websocket_key(request[http::field::sec_websocket_key])) {
        refuse({426, "upgrade-required",
                "a WebSocket upgrade needs a Sec-WebSocket-Key of 16 "
                "bytes in Base64"});
        return true;
    }
    // The request's deadline would otherwise go with the stream to its new owner.
    stream_.expires_never();
    ticket_.reset(); // the upgrade handler's own limits take over
    // From here the session has no connection: it starts no further operation, and nothing after
    // this may touch stream_.
    it->second(std::move(stream_), reader_.release());
    return true;
}

// Pages log their path only: a query may carry an operator's token.
bool HttpSession::try_page(const HttpServer::Request& request) {
    auto path = path_of(request.target());
    auto it = shared_->pages.find(path);
    if (it == shared_->pages.end()) {
        return false;
    }
    Response response = it->second(request, peer_);
    ServerLog::write(LogSeverity::Debug, "request",
                     {{"method", std::string(request.method_string())},
                      {"path", path},
                      {"status", response.result_int()}});
    // The version comes first because keep_alive() picks the Connection field to suit it, and
    // prepare_payload() last because it takes the length from the finished body.
    response.version(request.version());
    response.set(http::field::server, "quorvel-server");
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    send(std::move(response), !request.keep_alive());
    return true;
}

void HttpSession::answer(const HttpServer::Request& request) {
    auto started = std::chrono::steady_clock::now();
    ApiRequest api{std::string(request.method_string()), path_of(request.target()), request.body(),
                   RequestReader::bearer_token(request), peer_};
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
    if (result.retry_after_s > 0) {
        response.set(http::field::retry_after, std::to_string(result.retry_after_s));
    }
    response.keep_alive(request.keep_alive());
    // The replace handler swaps invalid UTF-8 for replacement characters; the default would throw
    // and turn a handled request into a 400.
    response.body() = result.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    response.prepare_payload();
    send(std::move(response), !request.keep_alive());
}

// Answers a request that cannot be trusted any further and closes the connection after it.
void HttpSession::refuse(const RequestReader::Refusal& refusal) {
    auto result = ApiRouter::error(refusal.status, refusal.code, refusal.message);
    // Always HTTP/1.1 (11), since a refused request may not have been parsed as far as its
    // version.
    Response response{static_cast<http::status>(result.status), 11};
    response.set(http::field::server, "quorvel-server");
    response.set(http::field::content_type, "application/json");
    response.set(http::field::connection, "close");
    if (refusal.status == 426) {
        response.set(http::field::upgrade, "websocket");
        response.set(http::field::sec_websocket_version, "13");
    }
    response.body() = result.body.dump();
    response.prepare_payload();
    send(std::move(response), true);
}

void HttpSession::send(Response response, bool close_after) {
    // async_write() keeps only a reference, so the session holds the message until the handler
    // runs. One slot is enough, as the next request is read only after that.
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
    // Each pass starts the two seconds anew, so they end a silent client. One that keeps sending
    // is ended by the count below: at 4096 bytes a read, the 2049th passes 8388608.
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

// Used after a failed read or write, when there is no answer left to protect by lingering.
void HttpSession::close() {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.close();
}

} // namespace server
