/*
 * Converts a device's account link to and from JSON, reporting unusable input as an error value
 * instead of an exception.
 */
#include "player/DevicesData.h"

#include <nlohmann/json.hpp>

namespace player {

using Json = nlohmann::ordered_json;

std::string DevicesData::to_json() const {
    Json link = Json::object();
    link["userID"] = userID;
    // The replace handler substitutes invalid UTF-8 in the id, where the default handler would
    // throw.
    return link.dump(-1, ' ', false, Json::error_handler_t::replace);
}

engine::Result<DevicesData> DevicesData::from_json(std::string_view text) {
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // catches.
    Json link = Json::parse(text.begin(), text.end(), nullptr, false);
    if (link.is_discarded() || !link.is_object()) {
        return engine::Error{"the device link is not a JSON object"};
    }
    DevicesData data;
    if (auto it = link.find("userID"); it != link.end() && !it->is_null()) {
        if (!it->is_string()) {
            return engine::Error{"the device link's \"userID\" is not a text"};
        }
        data.userID = it->get<std::string>();
    }
    return data;
}

} // namespace player
