#pragma once

#include "platform/engine/Result.h"
#include "player/UserData.h"

#include <optional>
#include <string>
#include <string_view>

namespace online {

// The device's copy of one account's online record, kept in the preference store (written
// atomically) so that a rating earned while the cloud could not be reached is not lost: the
// copy remembers whether the cloud holds it yet, and a copy the cloud does not hold wins over
// the cloud's at the next read.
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
