/*
 * Turns "HOST:PORT" text into a checked host and a numeric port. The parser cuts at the last
 * colon, applies the IPv6 or the plain rule to the host, then reads the port. The first failed
 * check ends it with an error, and no name is looked up.
 */
#include "platform/net/rooms/NodeAddress.h"

#include <algorithm>
#include <charconv>

namespace rooms {

namespace {

constexpr std::size_t max_host_bytes = 253; // the longest DNS name

bool is_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Letters, digits, '-' and '.', no empty label: a DNS name or a dotted IPv4 address.
bool plain_host(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.back() == '.' ||
        host.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return is_alnum(c) || c == '-' || c == '.'; });
}

// The colon is required, so "[abc]" is refused although its letters are all hex digits.
bool ipv6_host(std::string_view host) {
    return host.find(':') != std::string_view::npos &&
           std::all_of(host.begin(), host.end(),
                       [](char c) { return is_hex(c) || c == ':' || c == '.'; });
}

engine::Error refused(std::string_view why) {
    return engine::Error{"node address " + std::string(why)};
}

} // namespace

engine::Result<NodeAddress> NodeAddress::parse(std::string_view text) {
    // The last colon is the one before the port: "[::1]:7000" gives "[::1]" and "7000". Without
    // brackets, "::1:7000" leaves "::1", which plain_host refuses.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return refused("has no port");
    }
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (!ipv6_host(host)) {
            return refused("has a bad IPv6 host");
        }
    } else if (host.size() > max_host_bytes || !plain_host(host)) {
        return refused("must be HOST:PORT with a plain host name or address");
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end check refuses trailing text such as "80x"; five digits can still exceed the range,
    // as 70000 does.
    if (port.empty() || port.size() > 5 || ec != std::errc() || end != port.data() + port.size() ||
        value == 0 || value > 65535) {
        return refused("has a bad port");
    }
    return NodeAddress{std::string(host), static_cast<unsigned short>(value)};
}

} // namespace rooms
