#pragma once

#include "online/BoardTileFillType.h"
#include "online/MPPlayer.h"
#include "platform/engine/Component.h"
#include "platform/services/Rooms.h"
#include "ui/Listening.h"

#include <optional>
#include <string>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace online {

class MPGameController;
// One player's badge: name, picture, mark, rating, the turn timer while it is their turn, the
// emoji they sent, and "Reconnecting" with the seconds of grace left while their connection is
// gone.
class MPPlayerView final : public engine::Component {
public:
    // The scene's match, handed in by the scene builder.
    MPGameController* Match = nullptr;
    engine::Image* playerImage = nullptr; // the seat's mark
    engine::Text* name = nullptr;
    engine::Text* avatarImage = nullptr;    // the picture's stand-in: the name's first letter
    engine::Image* avatarPicture = nullptr; // the player's own picture, when they sent one
    engine::GameObject* timer = nullptr;
    engine::Text* timerInfo = nullptr;
    engine::Text* RankingTxt = nullptr;
    engine::GameObject* emojiHolder = nullptr;
    engine::GameObject* Selector = nullptr;
    engine::GameObject* away = nullptr;
    engine::Text* awayInfo = nullptr;
    std::optional<services::RoomPlayer> viewOwner;
    BoardTileFillType fillType = BoardTileFillType::None;

    void Initialize(const std::string& playerName, const MPPlayer& seat);
    // The picture a player sent (PNG in Base64), or their initial when there is none: nothing
    // sent, text that is not a picture, or a picture with nothing visible in it.
    void ShowAvatar(const std::string& playerName, const std::string& avatar);
    void ShowEmoji(const std::string& id);
    // The mark picture of a fill type, lit while it is the owner's turn.
    void GetImage(BoardTileFillType type, bool active);

    void start() override;
    void update() override;
    void on_destroy() override;

private:
    void on_turn_switched();
    // Whether this badge's player is the opponent whose connection is gone.
    bool owner_away() const;
    engine::Routine emoji_show();

    ui::Listening listening_;
    int emoji_shows_ = 0;
};

} // namespace online
