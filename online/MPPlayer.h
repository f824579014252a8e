#pragma once

#include "online/BoardTileFillType.h"
#include "platform/services/Rooms.h"

#include <cstdint>
#include <string>

namespace online {

// One seat of an online match: who sits in it, the mark it plays, and what its player sent
// about themselves ("SetMPPlayerData") and whether they confirmed the joined panel.
struct MPPlayer {
    services::RoomPlayer player;
    BoardTileFillType fillType = BoardTileFillType::None;
    std::string nick;
    bool isReady = false;
    std::int32_t rating = 0;
    // Base64 text of a PNG of the player's picture.
    std::string avatar;
};

} // namespace online
