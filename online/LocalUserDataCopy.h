#pragma once

#include "platform/engine/Result.h"
#include "player/UserData.h"

#include <optional>
#include <string>
#include <string_view>

namespace online {

// The device's copy of one account's online record, kept in the preference store (written
// atomically): a cache of the server's record, used while the server cannot be reached. It
// remembers whether the server holds it yet; at the next read the server's record stands, and
// only lives the device changed meanwhile are taken from the copy.
struct LocalUserDataCopy {
    static constexpr const char* PrefsKey = "OnlineRecord";

    std::string user_id;
    player::UserData record;
    bool in_cloud = false;

    std::string to_json() const;
    static engine::Result<LocalUserDataCopy> from_json(std::string_view text);

    // The stored copy, when there is a readable one for `user_id`.
    static std::optional<LocalUserDataCopy> load(const std::string& user_id);
    void store() const;
};

} // namespace online
