#pragma once

#include "platform/engine/Result.h"
#include "platform/net/rooms/NodeAddress.h"

#include <nlohmann/json.hpp>
#include <string>

namespace rooms {

// A relay's answer to a random join whose room lives on another node of its cluster:
// `{"op":"redirect","address":"HOST:PORT","room":N,"ticket":"..."}`. The client connects to
// that node and spends the ticket there on the place the first node reserved for it.
struct Redirect {
    NodeAddress node;
    nlohmann::json room; // sent back as it came: the relay names its rooms
    std::string ticket;

    // Everything in the frame is checked before the client goes anywhere: a frame that does
    // not hold a usable node, room and ticket is refused with the reason.
    static engine::Result<Redirect> read(const nlohmann::json& frame);
    nlohmann::json join_frame() const;
};

} // namespace rooms
