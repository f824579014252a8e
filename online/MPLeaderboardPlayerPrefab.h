#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace online {

// A crown as the rows show it: a shape and its colour (gold, silver, bronze).
struct CrownSprite {
    std::string sprite;
    engine::Color color;
};

// One row of the online leaderboard: place, picture, name and rating, a crown for the first
// three places, and a background of its own for the signed-in player's row.
class MPLeaderboardPlayerPrefab : public engine::Component {
public:
    engine::Text* PlayerNameTxt = nullptr;
    engine::Text* PlayerScoreTxt = nullptr;
    engine::Text* PlayerIdTxt = nullptr;
    engine::Image* AvatarImage = nullptr;
    engine::Image* Crown = nullptr;
    engine::Image* Panel = nullptr;
    // The highlight background of the local player's row, shown over the row's own.
    engine::Image* PlayerPanelSprite = nullptr;
    CrownSprite Crown1{"crown", {1.0F, 0.78F, 0.16F, 1.0F}};
    CrownSprite Crown2{"crown", {0.72F, 0.74F, 0.78F, 1.0F}};
    CrownSprite Crown3{"crown", {0.80F, 0.50F, 0.25F, 1.0F}};
    int MyId = 0;
    // The game-services id of the player the row shows, and of this device's player.
    std::string player_id;
    std::string local_player_id;

    void Init(const std::string& playerName, const std::string& score, int place);
    bool highlighted() const;
};

} // namespace online
