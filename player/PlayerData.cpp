/*
 * Keeps the shared player record's device list free of duplicates by a linear search that leaves
 * arrival order intact, and clears the record for a fresh start, where texts become absent rather
 * than empty.
 */
#include "player/PlayerData.h"

#include <algorithm>

namespace player {

void PlayerData::add_device(const std::string& device_id) {
    if (!has_device(device_id)) {
        DeviceID.push_back(device_id);
    }
}

bool PlayerData::has_device(const std::string& device_id) {
    return std::find(DeviceID.begin(), DeviceID.end(), device_id) != DeviceID.end();
}

void PlayerData::reset() {
    PlayerName.reset();
    UserID.reset();
    UserEmailAdress.reset();
    UserEmailPassword.reset();
    LastTimeLogOut.reset();
    DeviceID.clear();
    LogTime.clear();
    AutoSaveTics = 0;
    RankPoints = 0;
    Lives = 0;
    Wins = 0;
    Loses = 0;
    Draws = 0;
    PlayerSessions = 0;
}

} // namespace player
