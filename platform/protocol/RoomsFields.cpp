/*
 * Looks up one key of a JSON message and returns its checked value, or an error that names the key
 * and the rule it broke.
 */
#include "platform/protocol/RoomsFields.h"

#include "platform/protocol/RoomsWire.h"

#include <fmt/format.h>

namespace rooms {

using engine::Error;
using nlohmann::json;

engine::Result<std::string> text_field(const json& msg, const char* key, std::size_t max_bytes,
                                       bool required, bool allow_empty) {
    auto it = msg.find(key);
    if (it == msg.end()) {
        if (required) {
            return Error{fmt::format("'{}' is missing", key)};
        }
        return std::string();
    }
    if (!it->is_string()) {
        return Error{fmt::format("'{}' must be a string", key)};
    }
    const auto& text = it->get_ref<const std::string&>();
    // The length counts UTF-8 bytes, not characters. allow_empty matters only for a field that is
    // present.
    if (text.size() > max_bytes || (text.empty() && !allow_empty)) {
        return Error{
            fmt::format("'{}' must be {} to {} bytes", key, allow_empty ? 0 : 1, max_bytes)};
    }
    return text;
}

engine::Result<int> int_field(const json& msg, const char* key, std::optional<int> fallback) {
    auto it = msg.find(key);
    // The fallback covers only a missing key: one that is present with a null or a wrong type is
    // still an error.
    if (it == msg.end() && fallback) {
        return *fallback;
    }
    if (it == msg.end() || !RoomsWire::is_int32(*it)) {
        return Error{fmt::format("'{}' must be a 32-bit integer", key)};
    }
    return static_cast<int>(it->get<std::int64_t>());
}

} // namespace rooms
