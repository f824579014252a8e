/*
 * A result goes to the online record whenever a DataManager exists and otherwise straight into the
 * player record, so one path counts it, not both.
 */
#include "online/MPMatchRecord.h"

#include "online/DataManager.h"
#include "player/PlayerData.h"

#include <algorithm>

namespace online {

using player::PlayerData;

// A DataManager that exists but has not loaded is passed over here, so the rating then comes from
// the player record.
std::int32_t MPMatchRecord::EnteringRating() {
    if (DataManager::exists() && DataManager::Instance()->loaded()) {
        return DataManager::Instance()->LocalUserData.RankPoints;
    }
    return PlayerData::RankPoints;
}

void MPMatchRecord::Won(std::int32_t newRating) {
    if (DataManager::exists()) {
        DataManager::Instance()->RecordWin(newRating);
        return;
    }
    PlayerData::Wins += 1;
    PlayerData::RankPoints = newRating;
}

void MPMatchRecord::Lost(std::int32_t newRating) {
    if (DataManager::exists()) {
        DataManager::Instance()->RecordLoss(newRating);
        return;
    }
    // At zero lives the count stays at 0 instead of dropping to -1.
    PlayerData::Lives = std::max(0, PlayerData::Lives - 1);
    PlayerData::Loses += 1;
    PlayerData::RankPoints = newRating;
}

void MPMatchRecord::Drew() {
    if (DataManager::exists()) {
        DataManager::Instance()->RecordDraw();
        return;
    }
    PlayerData::Draws += 1;
}

} // namespace online
