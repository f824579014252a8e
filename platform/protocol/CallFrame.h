#pragma once

#include "platform/engine/Result.h"
#include "platform/protocol/RoomsLimits.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rooms {

// A remote call as a client sends it ({"op":"rpc","view":V,"name":N,"args":[...]}) and as the
// relay passes it on, stamped with the sender's actor number in "from".
//
// Calls are most of the relay's traffic, so they have two decoders. scan() reads the plain
// form a client writes in one pass, with no JSON tree: the same checks as the full decoder on
// every field and value, and where the name's and the parameters' text lie, so that stamp()
// puts the relayed frame together from the sender's own text. Anything it does not read with
// certainty (other fields, escapes it does not decode, numbers at the edge of a range, faults)
// it leaves to the full decoder, which gives the error a faulty frame earns.
struct CallFrame {
    std::int32_t view = 0;
    std::string_view name; // JSON text of the name, quotes included
    std::string_view args; // JSON text of the parameter array

    // The plain form, or nothing: then decode the frame in full.
    static std::optional<CallFrame> scan(std::string_view text, const RoomsLimits& limits);
    std::string stamp(int from) const;
};

// The full decoder: the fields of a parsed call frame, checked.
struct DecodedCall {
    int view = 0;
    std::string name;
    nlohmann::json args;

    static engine::Result<DecodedCall> from_json(const nlohmann::json& msg,
                                                 const RoomsLimits& limits);
    std::string stamp(int from) const;
};

} // namespace rooms
