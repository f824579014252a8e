#pragma once

#include "platform/engine/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace player {

// The JSON form of the live record (PlayerData). The view holds nothing of its own: writing it
// captures the live record, reading text into it makes a stored record live.
//
// The text is one compact object with the keys in this order: "PlayerName", "UserID",
// "UserEmailAdress", "UserEmailPassword", "LastTimeLogOut", "DeviceID", "LogTime",
// "RankPoints", "Lives", "Wins", "Loses", "Draws", "PlayerSessions", "AutoSaveTics".
// Absent strings are null; "UserEmailPassword" is always "".
class PlayerSaveData {
public:
    // The live record as JSON text.
    std::string to_json() const;

    // Reads a stored record into the live record. Keys present replace the live fields (the two
    // collections as a whole), missing keys leave them as they are, unknown keys and whatever
    // "UserEmailPassword" holds are ignored. Empty text is no record and changes nothing; no
    // text at all is an error. A read either applies the whole record or, when the text is not
    // JSON, not an object, or holds a value of the wrong type, changes nothing and says why.
    static engine::Result<PlayerSaveData> read(std::optional<std::string_view> text);
};

} // namespace player
