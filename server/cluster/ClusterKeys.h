#pragma once

#include <string>
#include <string_view>

namespace cluster::keys {

// The Redis keys the nodes share. A node's heartbeat key expires unless the node renews it, so
// a node that dies drops out by itself; the rooms it owned are swept by the first live node
// that notices.
inline constexpr std::string_view nodes = "quorvel:nodes"; // set of node ids ever seen
inline std::string node(std::string_view id) {
    return "quorvel:node:" + std::string(id);
}
inline std::string node_rooms(std::string_view id) {
    return "quorvel:node-rooms:" + std::string(id);
}

} // namespace cluster::keys
