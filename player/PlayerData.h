#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player {

// The live player record, one per process: who the player is, the devices linked to the
// account, a log of start-ups, the last orderly quit and the online counters. Every part of the
// game reads and changes it directly; PlayerSaveData turns it into JSON text and back.
//
// A string that was never set is absent (written as null), which is not the same as "".
struct PlayerData {
    static inline std::optional<std::string> PlayerName;
    static inline std::optional<std::string> UserID;
    static inline std::optional<std::string> UserEmailAdress;
    // Kept in the record's form only: no password is ever held, stored or sent in it.
    static inline std::optional<std::string> UserEmailPassword;
    // UTC time of the last orderly quit, as time text (TimeText.h).
    static inline std::optional<std::string> LastTimeLogOut;
    // The devices on which the account was created or upgraded: a set that remembers the order
    // in which the identifiers came.
    static inline std::vector<std::string> DeviceID;
    // UTC time of every completed start-up, oldest first.
    static inline std::vector<std::string> LogTime;
    static inline std::int32_t AutoSaveTics = 0;
    static inline std::int32_t RankPoints = 0;
    static inline std::int32_t Lives = 0;
    static inline std::int32_t Wins = 0;
    static inline std::int32_t Loses = 0;
    static inline std::int32_t Draws = 0;
    static inline std::int32_t PlayerSessions = 0;

    // Adds a device identifier unless the set holds it already.
    static void add_device(const std::string& device_id);
    static bool has_device(const std::string& device_id);
    // Back to the values of a fresh process.
    static void reset();
};

} // namespace player
