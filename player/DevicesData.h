#pragma once

#include "platform/engine/Result.h"

#include <string>
#include <string_view>

namespace player {

// The link from a device to the account it belongs to, stored under the device's node in the
// cloud database as {"userID":"..."}.
struct DevicesData {
    std::string userID;

    std::string to_json() const;
    // A link read from its JSON text; a missing or null "userID" reads as "".
    static engine::Result<DevicesData> from_json(std::string_view text);
};

} // namespace player
