#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Picture.h"
#include "platform/engine/Prefab.h"
#include "platform/services/GameServices.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace online {

class MPLeaderboardPlayerPrefab;

// A picture as the online screens hold it: the picture (none for a drawn shape), its pivot
// as a share of its size from the lower-left corner, and the shape drawn when there is none.
struct PictureSprite {
    engine::PicturePtr texture;
    engine::Vec2 pivot;
    std::string shape;
};

// The online leaderboard: the current online ratings of all accounts, read from the game
// services' "Multiplayer" leaderboard, which the server writes with every match's result.
// Places are numbered from 1 with crowns on the first three; a signed-in player below the list
// sees their own place after it. It also holds the picture helpers of the online match.
class MPLeaderboardManager : public engine::Component {
public:
    std::vector<MPLeaderboardPlayerPrefab*> playerPrefabs;
    engine::Prefab Prefab;
    std::string mStatus;
    engine::GameObject* PrefabParent = nullptr;
    int numberOfRecords = 20;
    bool InitComplete = false;
    std::vector<std::string> usersIDs;
    int PlaceCounter = 1;
    // Where mStatus is shown.
    engine::Text* status_txt = nullptr;

    // The leaderboard of the server's ratings.
    static std::string leaderboard_id();

    void on_enable() override;
    void Init();
    void clear_rows();
    void OnScoresLoaded(const std::string& leaderboardName,
                        const std::vector<services::LeaderboardScore>& scores);
    static const services::GamesPlayer* FindUser(const std::vector<services::GamesPlayer>& users,
                                                 const std::string& userid);

    static std::string WriteTextureToBytes(const engine::Picture& image);
    static engine::PicturePtr ReadTextureFromBytes(const std::string& text);
    // With no picture, the current mark of the first player view in the scene, else the drawn
    // portrait.
    static PictureSprite CreateSpriteFromTexture(const engine::PicturePtr& image);
    static engine::PicturePtr CreateTextureFromSprite(const PictureSprite& sprite);

private:
    void add_row(const services::GamesPlayer& user, std::int64_t score, int place);
    void add_own_place();
    void status(const std::string& text);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The online leaderboard's screen (inactive) on a canvas, with its way back.
MPLeaderboardManager& build_online_leaderboard(engine::GameObject* canvas,
                                               std::function<void()> back);

} // namespace online
