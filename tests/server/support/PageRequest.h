#pragma once

#include <map>
#include <string>

namespace testing_support {

// A whole HTTP answer as a browser sees it: status, header fields and body.
struct PageReply {
    int status = 0;
    std::multimap<std::string, std::string> headers; // names in lower case
    std::string body;
    std::string header(std::string name) const;
};

// Sends one raw request to 127.0.0.1:`port` and reads the answer up to the close.
PageReply http_request(unsigned short port, const std::string& raw);
// GET `target`, with extra header lines ("Name: value", separated by "\r\n").
PageReply http_get(unsigned short port, const std::string& target, const std::string& headers = {});

} // namespace testing_support
