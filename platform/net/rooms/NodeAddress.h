#pragma once

#include "platform/engine/Result.h"

#include <string>
#include <string_view>

namespace rooms {

// A rooms node as a redirect names it: "HOST:PORT" and nothing more. The client reaches it
// the way it reached the first node (plain WebSocket, path /rooms), so a scheme, a path, a
// user or anything else in the text is refused rather than guessed at: the address comes
// from the network.
struct NodeAddress {
    std::string host; // a name, an IPv4 address, or an IPv6 address without its brackets
    unsigned short port = 0;

    static engine::Result<NodeAddress> parse(std::string_view text);
    bool operator==(const NodeAddress&) const = default;
};

} // namespace rooms
