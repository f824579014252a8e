#pragma once

#include "platform/engine/Result.h"

#include <string>
#include <string_view>

namespace cluster {

// Where the shared Redis is: `redis://[user][:password@]host[:port][/db]`. The password is
// kept for the AUTH command only; whatever is logged or shown goes through redacted().
struct RedisUrl {
    std::string host;
    int port = 6379;
    std::string user;
    std::string password;
    int db = 0;

    static engine::Result<RedisUrl> parse(std::string_view text);
    // The address without credentials, for logs and error messages.
    std::string redacted() const;
};

} // namespace cluster
