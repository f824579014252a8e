#include "services/GameServicesIds.h"

namespace game_services::ids {

// Without a console of its own the game's server uses these names as the ids.
std::string achievement(const std::string& name) {
    return "achievement." + name;
}

std::string leaderboard(const std::string& counter) {
    return "leaderboard." + counter;
}

} // namespace game_services::ids
