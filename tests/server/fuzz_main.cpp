// A bounded fuzzing run without libFuzzer: seed requests and random mutations of them (a fixed
// seed, so a failure repeats) go through the fuzz target, each either whole or in small pieces.
// The seeds cover chunked bodies, chunk extensions, trailers up to and past the read buffer,
// transfer codings other than chunked, a token only in a trailer,
// and bodies with more keys or elements than a body may hold. Arguments: [iterations].

#include "tests/support/Mutation.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

// Sends HTTP requests, many of them damaged at random, to a fuzz target and relies on a crash to
// report trouble. The helpers build the seed texts once at start-up; main runs them unchanged in
// two arrival modes, then feeds in mutated copies. The target is defined in fuzz_request.cpp with
// the signature libFuzzer calls, and it traps on a wrong answer, so the closing message is printed
// when no input ended the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// `chunks` must bring its own size lines and `trailers` its own line ends; neither is checked, so
// a seed can hold extensions or odd framing. What is added is the last chunk, of size 0, and the
// blank line that ends the trailers.
std::string chunked(const std::string& target, const std::string& chunks,
                    const std::string& trailers) {
    return "POST " + target + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
           chunks + "0\r\n" + trailers + "\r\n";
}

std::string many_keys(int count) {
    std::string body = "{\"path\":\"users/u\",\"value\":{";
    for (int i = 0; i < count; ++i) {
        body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    return body + "}}";
}

std::string many_elements(int count) {
    std::string body = "{\"ids\":[";
    for (int i = 0; i < count; ++i) {
        body += i ? ",0" : "0";
    }
    return body + "]}";
}

// The caller ends its extra headers with CRLF. Content-Length fits the body given here, but a
// later mutation does not recompute it, which yields bodies shorter or longer than announced.
std::string request(const std::string& target, const std::string& body,
                    const std::string& headers = {}) {
    return "POST " + target + " HTTP/1.1\r\nHost: x\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::vector<std::string> seeds = {
    request("/v1/db/get", R"({"path":"Debug/devices/d1"})"),
    request("/v1/auth/signup", R"({"email":"a@b.co","password":"12345"})"),
    request("/v1/auth/signin", R"({"email":"a@b.co","password":"123456"})"),
    request("/v1/db/set", R"({"path":"users/u","value":{"a":[1,{"b":null}]}})",
            "Authorization: Bearer abc\r\n"),
    request("/v1/config/fetch", R"({"client_id":"c"})"),
    request("/v1/analytics/events",
            R"({"events":[{"service":"analytics","kind":"event","name":"x","value":1}]})"),
    request("/v1/analytics/events",
            R"({"events":[{"service":"analytics","kind":"screen","name":"Game","id":"0123456789",)"
            R"("time":1,"device":"d-1","session":"s_1"}]})"),
    request("/v1/push/receive", R"({"instance_token":"abc","after":3})"),
    request("/v1/push/send",
            R"({"operator_token":"x","instance_token":"abc","title":"t","body":"b"})"),
    request("/v1/social/activate", R"({"device":"d-1","app_version":"1.0"})"),
    request("/v1/games/leaderboards/scores", R"({"id":"M","start_rank":1,"count":5})"),
    request("/v1/games/players", R"({"ids":["a","b"]})"),
    "POST /v1/games/signin HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
    "5\r\n{\"devi\r\n8\r\nce_secre\r\n3\r\nt\":\r\n0\r\n\r\n",
    "GET /v1/health?x=1 HTTP/1.1\r\n\r\n",
    chunked("/v1/health", "2\r\n{}\r\n", "X-A: b\r\nX-B: c\r\n"),
    chunked("/v1/config/fetch", "4;ext=1;q=\"v\"\r\n{\"cl\r\nb\r\nient_id\":\"c\"}\r\n", ""),
    chunked("/v1/health", "", "X: " + std::string(4000, 'a') + "\r\n"),
    chunked("/v1/health", "", "X: " + std::string(5000, 'a') + "\r\n"),
    // Framing the server refuses: codings other than chunked alone, a request hidden in a
    // body without length, a token only in the trailer.
    "POST /v1/health HTTP/1.1\r\nTransfer-Encoding: bogus\r\n\r\nGET /v1/health HTTP/1.1\r\n\r\n",
    "POST /v1/health HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
    "POST /v1/health HTTP/1.1\r\nTransfer-Encoding: chunked, gzip\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
    "POST /v1/health HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"
    "\r\n0\r\n\r\n",
    chunked("/v1/auth/me", "", "Authorization: Bearer abc\r\n"),
    request("/v1/db/set", many_keys(900), "Authorization: bearer abc\r\n"),
    request("/v1/db/set", many_keys(1100)),
    request("/v1/games/players", many_elements(3000)),
};

// Fragments that mean something to an HTTP or JSON parser, or strain it: 1e999 is beyond a double,
// 9223372036854775808 is one above the largest signed 64-bit integer, and the byte 0xff cannot
// occur in UTF-8.
const std::vector<std::string> tokens = {"{",
                                         "}",
                                         "[",
                                         "]",
                                         "\"",
                                         ":",
                                         ",",
                                         "..",
                                         "/",
                                         "\\u0000",
                                         "null",
                                         "1e999",
                                         "-1",
                                         "\r\n",
                                         "\xff",
                                         "9223372036854775808",
                                         "0\r\n",
                                         "\r\n\r\n",
                                         ";",
                                         "Transfer-Encoding: chunked\r\n",
                                         "Trailer: X\r\n"};

} // namespace

int main(int argc, char** argv) {
    long iterations = argc > 1 ? std::stol(argv[1]) : 50000;
    std::mt19937 random(20240601);
    auto run = [](char arrival, const std::string& bytes) {
        auto input = arrival + bytes; // the target's first byte says how the bytes arrive
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };
    for (const auto& seed : seeds) {
        run('\0', seed);
        run('\x85', seed);
    }
    for (long i = 0; i < iterations; ++i) {
        run(static_cast<char>(random()),
            quorvel_test::mutate(seeds[random() % seeds.size()], random, tokens));
    }
    std::printf("fuzz: %ld inputs, no faults\n", iterations + 2 * static_cast<long>(seeds.size()));
    return 0;
}
