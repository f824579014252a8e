/*
 * Composes GET requests as text, sends them through send_raw and cuts the answer into status,
 * headers and body. Header names are lowered when stored and again when looked up, so a caller may
 * ask for a field in whatever case it likes.
 */
#include "tests/server/support/PageRequest.h"

#include "tests/server/support/TestServer.h"

#include <algorithm>
#include <cctype>

namespace testing_support {

std::string PageReply::header(std::string name) const {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = headers.find(name);
    return it == headers.end() ? std::string{} : it->second;
}

PageReply http_request(unsigned short port, const std::string& raw) {
    auto text = send_raw(port, raw);
    PageReply reply;
    auto head_end = text.find("\r\n\r\n");
    // An answer without the status line or the blank line after the headers leaves the reply empty
    // with status 0, so a connection closed early shows up as a wrong status.
    if (text.rfind("HTTP/1.1 ", 0) != 0 || head_end == std::string::npos) {
        return reply;
    }
    reply.status = std::stoi(text.substr(9, 3));
    reply.body = text.substr(head_end + 4);
    auto at = text.find("\r\n") + 2;
    // The last header's line end is the start of the blank line, so `at` then lands on head_end +
    // 2 and the loop stops before the body.
    while (at < head_end) {
        auto end = text.find("\r\n", at);
        auto line = text.substr(at, end - at);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            auto name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            reply.headers.emplace(name, line.substr(line.find_first_not_of(' ', colon + 1)));
        }
        at = end + 2;
    }
    return reply;
}

PageReply http_get(unsigned short port, const std::string& target, const std::string& headers) {
    return http_request(port, "GET " + target +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                  (headers.empty() ? "" : headers + "\r\n") + "\r\n");
}

} // namespace testing_support
