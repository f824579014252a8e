#pragma once

#include "server/http/HttpServer.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>
#include <string>

namespace server {

// Reads one request out of a connection's bytes within the limits. Every way a request can be
// refused (malformed, too large, or anything the parser throws, such as a field too large for
// it to store) ends as a refusal to answer before the connection is closed: nothing escapes.
//
//     RequestReader reader(limits);
//     boost::beast::flat_buffer buffer(limits.max_header);  // bounds header and trailer sections
//     ... read into buffer ...
//     switch (reader.parse(buffer)) { ... }
class RequestReader {
public:
    enum class State { NeedMore, Done, Refused };
    struct Refusal {
        int status = 400;
        std::string code;
        std::string message;
    };

    explicit RequestReader(const HttpLimits& limits) : limits_(limits) { next(); }

    // Starts over for the next request on the connection.
    void next();
    // Parses what `buffer` holds and consumes what the parser used. NeedMore asks for more bytes
    // in the same buffer; when the buffer is full and still not enough, the request is refused.
    State parse(boost::beast::flat_buffer& buffer);

    HttpServer::Request& request() { return parser_->get(); }
    HttpServer::Request release() { return parser_->release(); }
    const Refusal& refusal() const { return refusal_; }

    // The token of "Authorization: Bearer <token>", or empty.
    static std::string bearer_token(const HttpServer::Request& request);

private:
    State refuse(int status, std::string code, std::string message);
    State parse_some(boost::beast::flat_buffer& buffer);

    HttpLimits limits_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    bool header_checked_ = false;
    std::optional<HttpServer::Request::header_type> header_; // of a chunked request
    std::size_t bytes_ = 0; // read for this request, framing included
    Refusal refusal_;
};

} // namespace server
