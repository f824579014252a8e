#pragma once

#include "platform/engine/MonoSingleton.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game_services {

// The game's side of the game services: whether the player is signed in, and the achievement
// unlocks and leaderboard scores that the statistics report. While signed out, reports do
// nothing and nothing is queued for later. One instance lives for the whole run.
class Play_Game_Services : public engine::MonoSingleton<Play_Game_Services> {
public:
    static const char* singleton_name() { return "Play_Game_Services"; }

    static inline bool isLogin = false;
    static inline std::vector<std::function<void()>> OnPlayGamesLoginSuccess;

    void add_achivements(const std::string& id);
    void add_to_leaderboard(const std::string& id, std::int64_t score);
    // The signed-in player's name, or "Player".
    static std::string get_player_name();
};

} // namespace game_services
