#pragma once

#include "platform/engine/Result.h"

#include <string>

namespace net {

// Where the backend server is: "http://HOST:PORT" (plain HTTP; the port defaults to 80).
struct ServerAddress {
    std::string host;
    std::string port;

    static engine::Result<ServerAddress> parse(const std::string& url);
    std::string url() const { return "http://" + host + ":" + port; }
};

} // namespace net
