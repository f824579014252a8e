/*
 * Takes a Redis address apart from the outside in: scheme, then credentials, then database, and
 * last host and port. Each step cuts its part off the text, so the next one sees only what is
 * left. Parts left out keep the defaults of RedisUrl, and redacted() puts the address together
 * again with the credentials masked.
 */
#include "server/cluster/RedisUrl.h"

#include <charconv>
#include <fmt/format.h>

namespace cluster {

namespace {

// The whole text must be a number in low..high, so "6379x", "+1" and an empty text fail. out is
// written only on success, which keeps a default in place otherwise.
bool parse_number(std::string_view text, int low, int high, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// Splits "host[:port]" (a bracketed IPv6 host keeps its colons).
bool parse_host_port(std::string_view text, RedisUrl& url) {
    std::string_view port;
    if (text.starts_with('[')) {
        auto close = text.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        url.host = std::string(text.substr(1, close - 1));
        auto rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':')) {
                return false;
            }
            port = rest.substr(1);
        }
    } else {
        // The first colon ends the host, so an IPv6 address needs brackets: "::1" without them
        // gives an empty host and is refused.
        auto colon = text.find(':');
        url.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = text.substr(colon + 1);
        }
    }
    if (url.host.empty()) {
        return false;
    }
    // An empty port, as in "cache" or "cache:", leaves 6379 in place.
    return port.empty() || parse_number(port, 1, 65535, url.port);
}

} // namespace

engine::Result<RedisUrl> RedisUrl::parse(std::string_view text) {
    constexpr std::string_view scheme = "redis://";
    // The message never repeats the text: it may hold the password.
    const engine::Error bad{
        "the Redis address must look like redis://[:password@]host[:port][/db]"};
    if (!text.starts_with(scheme)) {
        return bad;
    }
    text.remove_prefix(scheme.size());
    RedisUrl url;
    // The last '@' ends the credentials, so a password may itself hold one.
    if (auto at = text.rfind('@'); at != std::string_view::npos) {
        // For "user:p@ss@cache:7000/2" this is "user:p@ss", which splits at its first colon into
        // user and p@ss. Without a colon it is all user.
        auto credentials = text.substr(0, at);
        auto colon = credentials.find(':');
        url.user = std::string(credentials.substr(0, colon));
        if (colon != std::string_view::npos) {
            url.password = std::string(credentials.substr(colon + 1));
        }
        text.remove_prefix(at + 1);
    }
    // Searched for after the credentials are gone, so a slash in a password does not start the
    // database part.
    auto slash = text.find('/');
    if (slash != std::string_view::npos) {
        auto db = text.substr(slash + 1);
        if (!db.empty() && !parse_number(db, 0, 15, url.db)) {
            return bad;
        }
        text = text.substr(0, slash);
    }
    if (!parse_host_port(text, url)) {
        return bad;
    }
    return url;
}

std::string RedisUrl::redacted() const {
    const bool v6 = host.find(':') != std::string::npos;
    return fmt::format("redis://{}{}{}{}:{}/{}", password.empty() && user.empty() ? "" : "***@",
                       v6 ? "[" : "", host, v6 ? "]" : "", port, db);
}

} // namespace cluster
