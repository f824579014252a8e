/*
 * Sends JSON requests from one network thread that runs `io_`. `request` builds the message, wraps
 * the callback to keep the in-flight count and posts an `HttpExchange` to that thread;
 * `request_and_wait` blocks another thread on the same path. `api_result` then turns a reply into
 * its body or an error.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/HttpExchange.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/version.hpp>
#include <cstdlib>
#include <future>

namespace net {

namespace http = boost::beast::http;

// The work guard keeps `run()` from returning while there is nothing to do. `thread_` is declared
// last, so the members its thread uses exist before it starts.
HttpClient::HttpClient(ServerAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout), work_(io_.get_executor()),
      thread_([this] { io_.run(); }) {}

HttpClient::~HttpClient() {
    if (std::this_thread::get_id() == thread_.get_id()) {
        // Released by one of its own callbacks: joining would deadlock. A programming error.
        std::abort();
    }
    work_.reset();
    // `stop()` makes `run()` return without waiting for pending exchanges, and the join ensures
    // that no callback is running when the members are destroyed.
    io_.stop();
    thread_.join();
}

void HttpClient::request(const std::string& method, const std::string& target,
                         const nlohmann::ordered_json& body, const std::string& token,
                         Callback done) {
    HttpExchange::Request request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, address_.host);
    request.set(http::field::user_agent, "quorvel");
    request.set(http::field::connection, "close");
    if (!token.empty()) {
        request.set(http::field::authorization, "Bearer " + token);
    }
    if (!body.is_null()) {
        request.set(http::field::content_type, "application/json");
        request.body() = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Derives the content length from the body, so it must follow the body's assignment.
    request.prepare_payload();
    in_flight_->fetch_add(1);
    // The count drops after `done` returns: a callback that sends a follow-up takes it from 1 to 2
    // and back to 1, never through 0.
    Callback counted = [count = in_flight_, done = std::move(done)](engine::Result<HttpReply> r) {
        done(std::move(r));
        count->fetch_sub(1);
    };
    auto exchange = std::make_shared<HttpExchange>(io_, address_, std::move(request), timeout_,
                                                   std::move(counted));
    boost::asio::post(io_, [exchange] { exchange->start(); });
}

engine::Result<HttpReply> HttpClient::request_and_wait(const std::string& method,
                                                       const std::string& target,
                                                       const nlohmann::ordered_json& body,
                                                       const std::string& token) {
    // Shared with the callback, which may still run after the wait below has given up.
    auto promise = std::make_shared<std::promise<engine::Result<HttpReply>>>();
    auto future = promise->get_future();
    request(method, target, body, token,
            [promise](engine::Result<HttpReply> reply) { promise->set_value(std::move(reply)); });
    // The extra second lets an exchange's own timeout error arrive first. The timeout restarts for
    // each network step, so several slow steps can still outlast this wait.
    if (future.wait_for(timeout_ + std::chrono::seconds(1)) != std::future_status::ready) {
        return engine::Error{"the server at " + address_.url() + " did not answer in time"};
    }
    return future.get();
}

engine::Result<nlohmann::ordered_json> api_result(engine::Result<HttpReply> reply) {
    if (!reply) {
        return engine::Error{reply.error()};
    }
    if (reply->status >= 200 && reply->status < 300) {
        return std::move(reply->body);
    }
    const auto& body = reply->body;
    // Accepts `{"error": {"message": "..."}}`, checking each level before indexing it. A 404
    // without that shape becomes "the server answered 404".
    if (body.is_object() && body.contains("error") && body["error"].is_object() &&
        body["error"].contains("message") && body["error"]["message"].is_string()) {
        return engine::Error{body["error"]["message"].get<std::string>()};
    }
    return engine::Error{"the server answered " + std::to_string(reply->status)};
}

} // namespace net
