// Fuzz target for request handling: raw bytes go through the HTTP parser and, when they make a
// request, through the router of a real server (with its database in a temporary folder).
// Built with libFuzzer when available (QUORVEL_LIBFUZZER); otherwise fuzz_main.cpp drives it.

#include "server/Server.h"
#include "server/ServerLog.h"
#include "tests/server/support/TestServer.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

server::Server& fuzz_server() {
    static testing_support::TempDir dir;
    static std::unique_ptr<server::Server> instance = [] {
        server::ServerLog::set_level(server::LogSeverity::Off);
        server::ServerOptions options;
        options.database = dir.path() / "fuzz.db";
        options.password_ops = 1;
        options.password_memory = 8192;
        return std::move(*server::Server::create(options));
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    parser.body_limit(1 << 16);
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    if (!ec && !parser.is_done()) {
        parser.put_eof(ec);
    }
    if (ec || !parser.is_done()) {
        return 0;
    }
    const auto& request = parser.get();
    std::string target(request.target());
    server::ApiRequest api{std::string(request.method_string()), target.substr(0, target.find('?')),
                           request.body(), std::string(request[http::field::authorization])};
    auto response = fuzz_server().handle(api);
    if (response.status < 200 || response.status > 599 || !response.body.is_object()) {
        __builtin_trap();
    }
    return 0;
}
