/*
 * Makes one blocking HTTP exchange: it checks the server address, posts the request as JSON and
 * turns the reply into a message id or an error text. Each call has its own io_context and
 * connection, so calls share nothing but the compiled address pattern. Exceptions from the network
 * or from JSON handling inside the try block are returned as errors too.
 */
#include "server/push/PushSender.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <regex>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

engine::Result<std::int64_t> send_push(const PushRequest& request) {
    static const std::regex url(R"(http://([A-Za-z0-9.\-]+|\[[0-9A-Fa-f:]+\]):([0-9]{1,5})/?)");
    std::smatch parts;
    if (!std::regex_match(request.server, parts, url)) {
        return engine::Error{"the server must be http://HOST:PORT, got \"" + request.server + "\""};
    }
    nlohmann::json body{{"operator_token", request.operator_token},
                        {"instance_token", request.instance_token},
                        {"title", request.title},
                        {"body", request.body}};
    try {
        boost::asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(10));
        stream.connect(tcp::resolver(io).resolve(parts[1].str(), parts[2].str()));
        http::request<http::string_body> post{http::verb::post, "/v1/push/send", 11};
        post.set(http::field::host, parts[1].str());
        post.set(http::field::content_type, "application/json");
        post.body() = body.dump();
        // Sets Content-Length from the body, so it has to come after the body is assigned.
        post.prepare_payload();
        http::write(stream, post);
        beast::flat_buffer buffer;
        http::response<http::string_body> answer;
        http::read(stream, buffer, answer);
        // With exceptions turned off, text that is not JSON gives a discarded value. That is
        // neither an object nor contains "id", so the branch below reports the raw answer as the
        // reason.
        auto reply = nlohmann::json::parse(answer.body(), nullptr, false);
        if (answer.result_int() != 200 || !reply.contains("id")) {
            std::string reason = reply.is_object() ? reply.value("/error/message"_json_pointer,
                                                                 std::string("no reason given"))
                                                   : answer.body();
            return engine::Error{"the server refused the message (" +
                                 std::to_string(answer.result_int()) + "): " + reason};
        }
        // An id that is not a number throws here and leaves through the catch below.
        return reply["id"].get<std::int64_t>();
    } catch (const std::exception& e) {
        return engine::Error{std::string("cannot reach the server: ") + e.what()};
    }
}

} // namespace server
