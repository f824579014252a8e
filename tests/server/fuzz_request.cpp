// Fuzz target for request handling: raw bytes go through the server's own request reader (in
// pieces, as a socket delivers them) and, when they make a request, through the router of a
// real server (with its database in a temporary folder). Built with libFuzzer when available
// (QUORVEL_LIBFUZZER); otherwise fuzz_main.cpp drives it.

#include "server/Server.h"
#include "server/ServerLog.h"
#include "server/http/RequestReader.h"
#include "tests/server/support/TestServer.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
        // The run is one client; the limits per address would soon refuse everything it sends.
        for (auto* rule :
             {&options.limits.accounts_per_address, &options.limits.analytics_per_address,
              &options.limits.ads_per_address, &options.limits.failed_sign_ins_per_address}) {
            rule->limit = 1 << 30;
        }
        return std::move(*server::Server::create(options));
    }();
    return *instance;
}

// Feeds `data` to a reader as a connection would, `piece` bytes at a time, and answers the
// request it makes, if any. A refusal must be a 400 or a 413; an answer any JSON object.
void serve(const std::uint8_t* data, std::size_t size, std::size_t piece) {
    server::HttpLimits limits;
    limits.max_body = 1 << 16;
    limits.max_header = 4096;
    server::RequestReader reader(limits);
    boost::beast::flat_buffer buffer(limits.max_header);
    std::size_t at = 0;
    auto state = server::RequestReader::State::NeedMore;
    while (state == server::RequestReader::State::NeedMore && at < size) {
        auto n = std::min({piece, size - at, buffer.max_size() - buffer.size()});
        std::memcpy(buffer.prepare(n).data(), data + at, n);
        buffer.commit(n);
        at += n;
        state = reader.parse(buffer);
    }
    if (state == server::RequestReader::State::Refused) {
        auto status = reader.refusal().status;
        if (status != 400 && status != 413) {
            __builtin_trap();
        }
        return;
    }
    if (state != server::RequestReader::State::Done) {
        return;
    }
    const auto& request = reader.request();
    std::string target(request.target());
    server::ApiRequest api{std::string(request.method_string()), target.substr(0, target.find('?')),
                           request.body(), server::RequestReader::bearer_token(request),
                           "192.0.2.1"};
    auto response = fuzz_server().handle(api);
    if (response.status < 200 || response.status > 599 || !response.body.is_object()) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks how the bytes arrive: all at once or in small pieces.
    if (size == 0) {
        return 0;
    }
    std::size_t piece = data[0] < 128 ? 1 << 20 : 1 + data[0] % 64;
    serve(data + 1, size - 1, piece);
    return 0;
}
