#include "server/http/RequestReader.h"

#include "server/ServerLog.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/rfc7230.hpp>

namespace server {

namespace http = boost::beast::http;

void RequestReader::next() {
    parser_.emplace();
    parser_->body_limit(limits_.max_body);
    parser_->header_limit(static_cast<std::uint32_t>(limits_.max_header));
    // One element at a time until the header section is checked, so that nothing of a body
    // is read under a framing the server does not understand.
    parser_->eager(false);
    header_checked_ = false;
    header_.reset();
    bytes_ = 0;
}

namespace {

// Whether the Transfer-Encoding fields (if any) name the chunked coding alone: any other coding
// would leave the body's end to a guess that a proxy in front may make otherwise.
bool transfer_coding_understood(const HttpServer::Request& request) {
    auto [first, last] = request.equal_range(http::field::transfer_encoding);
    if (first == last) {
        return true;
    }
    int codings = 0;
    bool chunked = false;
    for (auto it = first; it != last; ++it) {
        for (auto coding : http::token_list(it->value())) {
            ++codings;
            chunked = boost::beast::iequals(coding, "chunked");
        }
    }
    return codings == 1 && chunked;
}

} // namespace

RequestReader::State RequestReader::parse(boost::beast::flat_buffer& buffer) {
    try {
        return parse_some(buffer);
    } catch (const std::exception& e) {
        ServerLog::write(LogSeverity::Debug, "bad-http", {{"reason", e.what()}});
        return refuse(400, "bad-request", "the request is not valid HTTP");
    }
}

RequestReader::State RequestReader::parse_some(boost::beast::flat_buffer& buffer) {
    while (buffer.size() > 0 && !parser_->is_done()) {
        boost::beast::error_code ec;
        auto used = parser_->put(buffer.data(), ec);
        buffer.consume(used);
        bytes_ += used;
        if (bytes_ > limits_.max_request) {
            return refuse(413, "too-large", "the request is too large");
        }
        if (ec == http::error::need_more) {
            break;
        }
        if (!ec && !header_checked_ && parser_->is_header_done()) {
            if (!transfer_coding_understood(parser_->get())) {
                return refuse(400, "bad-request", "only the chunked transfer coding is understood");
            }
            if (parser_->chunked()) {
                header_ = parser_->get().base();
            }
            header_checked_ = true;
            parser_->eager(true);
        }
        if (ec) {
            ServerLog::write(LogSeverity::Debug, "bad-http", {{"reason", ec.message()}});
            if (ec == http::error::body_limit || ec == http::error::header_limit ||
                ec == http::error::buffer_overflow) {
                return refuse(413, "too-large", "the request is too large");
            }
            return refuse(400, "bad-request", "the request is not valid HTTP: " + ec.message());
        }
    }
    if (parser_->is_done()) {
        if (header_) {
            // A chunked body's trailer fields were merged among the header's; they are dropped,
            // so a field (a bearer token) counts only where every hop sees it.
            parser_->get().base() = std::move(*header_);
        }
        return State::Done;
    }
    if (buffer.size() >= buffer.max_size()) {
        // The parser wants a header or trailer section whole, and it does not fit.
        return refuse(413, "too-large", "the request's header or trailer section is too large");
    }
    return State::NeedMore;
}

// The scheme is a token and compared without letter case, as HTTP says: a client writing
// "bearer" is as signed in as one writing "Bearer".
std::string RequestReader::bearer_token(const HttpServer::Request& request) {
    auto header = request[http::field::authorization];
    auto space = header.find(' ');
    if (space == boost::beast::string_view::npos ||
        !boost::beast::iequals(header.substr(0, space), "Bearer")) {
        return {};
    }
    auto token = header.substr(space);
    auto start = token.find_first_not_of(' ');
    return start == boost::beast::string_view::npos ? std::string{}
                                                    : std::string(token.substr(start));
}

RequestReader::State RequestReader::refuse(int status, std::string code, std::string message) {
    refusal_ = {status, std::move(code), std::move(message)};
    return State::Refused;
}

} // namespace server
