/*
 * Converts room values and properties to JSON and back, checking types and sizes on the way in.
 * Lists pass each item through the single-value functions, and reading stops at the first bad item
 * with its error, so a caller never gets a partial result. Integers in both values and properties
 * go through is_int32 before they are narrowed.
 */
#include "platform/protocol/RoomsWire.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace rooms {

using nlohmann::json;
using services::RoomValue;

json RoomsWire::value_to_json(const RoomValue& value) {
    return std::visit([](const auto& v) { return json(v); }, value);
}

bool RoomsWire::is_int32(const json& j) {
    // Unsigned numbers are handled first because is_number_integer is true for them as well. Read
    // as a signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range test.
    if (j.is_number_unsigned()) {
        return j.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        return v >= std::numeric_limits<std::int32_t>::min() &&
               v <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

engine::Result<RoomValue> RoomsWire::value_from_json(const json& j, std::size_t max_string_bytes) {
    if (j.is_boolean()) {
        return RoomValue(j.get<bool>());
    }
    // The JSON number's own type decides the result: 1 becomes an integer and 1.0 a float, even
    // though they are equal.
    if (j.is_number_integer()) {
        if (!is_int32(j)) {
            return engine::Error{"integer out of 32-bit range"};
        }
        return RoomValue(static_cast<std::int32_t>(j.get<std::int64_t>()));
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The range is checked while the number is still a double, because converting one beyond
        // float's range is undefined. Within the range, the value may lose precision.
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
            return engine::Error{"number out of range"};
        }
        return RoomValue(static_cast<float>(d));
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > max_string_bytes) {
            return engine::Error{fmt::format("string longer than {} bytes", max_string_bytes)};
        }
        return RoomValue(s);
    }
    return engine::Error{"value must be a boolean, number or string"};
}

engine::Result<std::vector<RoomValue>>
RoomsWire::values_from_json(const json& j, std::size_t max_values, std::size_t max_string_bytes) {
    if (!j.is_array()) {
        return engine::Error{"args must be an array"};
    }
    // Checked before the reserve, so the sender's list cannot decide how much memory is set aside.
    if (j.size() > max_values) {
        return engine::Error{fmt::format("more than {} args", max_values)};
    }
    std::vector<RoomValue> values;
    values.reserve(j.size());
    for (const auto& item : j) {
        auto value = value_from_json(item, max_string_bytes);
        if (!value) {
            return engine::Error{value.error()};
        }
        values.push_back(std::move(*value));
    }
    return values;
}

json RoomsWire::values_to_json(const std::vector<RoomValue>& values) {
    // Made an array explicitly, so that no values give [] and not null, which values_from_json
    // would refuse.
    json array = json::array();
    for (const auto& value : values) {
        array.push_back(value_to_json(value));
    }
    return array;
}

json RoomsWire::properties_to_json(const services::RoomProperties& properties) {
    // An explicit object for the same reason: no properties give {}.
    json object = json::object();
    for (const auto& [key, value] : properties) {
        object[key] = value;
    }
    return object;
}

engine::Result<services::RoomProperties>
RoomsWire::properties_from_json(const json& j, std::size_t max_properties,
                                std::size_t max_key_bytes) {
    if (!j.is_object()) {
        return engine::Error{"properties must be an object"};
    }
    if (j.size() > max_properties) {
        return engine::Error{fmt::format("more than {} properties", max_properties)};
    }
    services::RoomProperties properties;
    for (const auto& [key, value] : j.items()) {
        // The key length is in bytes, and it is checked before the key is quoted in the message
        // below.
        if (key.empty() || key.size() > max_key_bytes) {
            return engine::Error{fmt::format("property name must be 1 to {} bytes", max_key_bytes)};
        }
        if (!is_int32(value)) {
            return engine::Error{fmt::format("property '{}' must be a 32-bit integer", key)};
        }
        properties[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    return properties;
}

} // namespace rooms
