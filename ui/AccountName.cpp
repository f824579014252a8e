/*
 * Picks the player's name, treating an empty game-services name as none and giving an empty string
 * when the record has none either.
 */
#include "ui/AccountName.h"

#include "player/PlayerData.h"
#include "services/Play_Game_Services.h"

namespace ui {

std::string account_name() {
    if (game_services::Play_Game_Services::isLogin) {
        std::string name = game_services::Play_Game_Services::get_player_name();
        if (!name.empty()) {
            return name;
        }
    }
    return player::PlayerData::PlayerName.value_or("");
}

} // namespace ui
