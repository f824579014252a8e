/*
 * Carries one request through a chain of asynchronous steps on the network thread, where each
 * completion handler starts the next step or calls `fail`. The handlers hold a shared pointer to
 * the exchange, which alone keeps it alive between steps, so it must be owned by a `shared_ptr`
 * before `start`. A finished chain calls `done_` once, with a reply or an error.
 */
#include "platform/net/HttpExchange.h"

#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace net {

namespace beast = boost::beast;
namespace http = beast::http;

HttpExchange::HttpExchange(boost::asio::io_context& io, const ServerAddress& address,
                           Request request, std::chrono::milliseconds timeout,
                           HttpClient::Callback done)
    : resolver_(io), stream_(io), address_(address), request_(std::move(request)),
      timeout_(timeout), done_(std::move(done)) {}

void HttpExchange::start() {
    resolver_.async_resolve(
        address_.host, address_.port,
        beast::bind_front_handler(&HttpExchange::on_resolved, shared_from_this()));
}

void HttpExchange::on_resolved(beast::error_code ec,
                               boost::asio::ip::tcp::resolver::results_type results) {
    if (ec) {
        return fail("resolve", ec);
    }
    // The stream's deadline is absolute, so it is renewed before connecting, writing and reading.
    // With a timeout of 10 seconds, a connect that takes 8 still leaves the write its full 10.
    stream_.expires_after(timeout_);
    stream_.async_connect(results,
                          [self = shared_from_this()](beast::error_code error, const auto&) {
                              self->on_connected(error);
                          });
}

void HttpExchange::on_connected(beast::error_code ec) {
    if (ec) {
        return fail("connect", ec);
    }
    stream_.expires_after(timeout_);
    // The write refers to `request_` without copying it, so the request must be a member that
    // lasts until the handler runs.
    http::async_write(stream_, request_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                          self->on_written(error);
                      });
}

void HttpExchange::on_written(beast::error_code ec) {
    if (ec) {
        return fail("send", ec);
    }
    stream_.expires_after(timeout_);
    http::async_read(stream_, buffer_, response_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                         self->on_read(error);
                     });
}

void HttpExchange::on_read(beast::error_code ec) {
    if (ec) {
        return fail("receive", ec);
    }
    beast::error_code ignored;
    // The whole answer has arrived, so a failing shutdown, as when the server closed first, does
    // not matter.
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    // The body starts as null and stays so for an empty answer: a 204 without content gives status
    // 204 and a null body.
    HttpReply reply{static_cast<int>(response_.result_int()), nullptr};
    if (!response_.body().empty()) {
        reply.body = nlohmann::ordered_json::parse(response_.body(), nullptr, false);
        // This applies whatever the status, so a 502 with an HTML page reaches the callback as an
        // error, without its status.
        if (reply.body.is_discarded()) {
            done_(engine::Error{"the server at " + address_.url() + " answered with non-JSON"});
            return;
        }
    }
    done_(std::move(reply));
}

void HttpExchange::fail(const std::string& step, beast::error_code ec) {
    done_(engine::Error{"could not " + step + " to the server at " + address_.url() + ": " +
                        ec.message()});
}

} // namespace net
