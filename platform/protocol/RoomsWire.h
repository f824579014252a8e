#pragma once

#include "platform/engine/Result.h"
#include "platform/services/Rooms.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

namespace rooms {

// The JSON form of call parameters, streamed values and room properties, shared by the server
// (which checks what it relays) and the client. A value is a JSON boolean, integer (32-bit
// signed), floating-point number (finite) or string; nothing nested.
class RoomsWire {
public:
    static nlohmann::json value_to_json(const services::RoomValue& value);
    static engine::Result<services::RoomValue> value_from_json(const nlohmann::json& json,
                                                               std::size_t max_string_bytes);
    static engine::Result<std::vector<services::RoomValue>>
    values_from_json(const nlohmann::json& json, std::size_t max_values,
                     std::size_t max_string_bytes);
    static nlohmann::json values_to_json(const std::vector<services::RoomValue>& values);

    static nlohmann::json properties_to_json(const services::RoomProperties& properties);
    static engine::Result<services::RoomProperties> properties_from_json(const nlohmann::json& json,
                                                                         std::size_t max_properties,
                                                                         std::size_t max_key_bytes);

    // A JSON integer that fits in 32 bits, for the protocol's integer fields.
    static bool is_int32(const nlohmann::json& json);
};

} // namespace rooms
