#include "online/MPLeaderboardPlayerPrefab.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"

namespace online {

void MPLeaderboardPlayerPrefab::Init(const std::string& playerName, const std::string& score,
                                     int place) {
    MyId = place;
    if (PlayerIdTxt) {
        PlayerIdTxt->text = std::to_string(place);
    }
    if (PlayerNameTxt) {
        PlayerNameTxt->text = playerName;
    }
    if (PlayerScoreTxt) {
        PlayerScoreTxt->text = score;
    }
    if (Crown) {
        const CrownSprite* crown = place == 1   ? &Crown1
                                   : place == 2 ? &Crown2
                                   : place == 3 ? &Crown3
                                                : nullptr;
        Crown->game_object().set_active(crown != nullptr);
        if (crown) {
            Crown->sprite = crown->sprite;
            Crown->color = crown->color;
        }
    }
    // Names are not unique (every new player starts as "Player"): the row is the local
    // player's when its player id is this device's.
    if (PlayerPanelSprite) {
        PlayerPanelSprite->game_object().set_active(highlighted());
    }
}

bool MPLeaderboardPlayerPrefab::highlighted() const {
    return !local_player_id.empty() && player_id == local_player_id;
}

} // namespace online
