#include "services/Play_Game_Services.h"

#include "platform/engine/Log.h"
#include "platform/services/Services.h"

namespace game_services {

void Play_Game_Services::add_achivements(const std::string& id) {
    auto* backend = services::Services::game_services();
    if (!isLogin || !backend) {
        return;
    }
    backend->unlock_achievement(
        id, [](engine::Result<void>) { engine::Log::info("odblokowano osiagniecie"); });
}

void Play_Game_Services::add_to_leaderboard(const std::string& id, std::int64_t score) {
    auto* backend = services::Services::game_services();
    if (!isLogin || !backend) {
        return;
    }
    backend->submit_score(id, score, [](engine::Result<void>) {
        engine::Log::info("udalo sie zapisac wynik / GPG");
    });
}

std::string Play_Game_Services::get_player_name() {
    auto* backend = services::Services::game_services();
    if (isLogin && backend) {
        if (auto player = backend->local_player()) {
            return player->display_name;
        }
    }
    return "Player";
}

} // namespace game_services
