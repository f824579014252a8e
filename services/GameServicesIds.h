#pragma once

#include <string>

// Achievement and leaderboard ids on the game services, fixed when the game is built. The
// defaults name them after the game's own counters; a deployment sets its console's ids with
// -DQUORVEL_ACHIEVEMENT_<NAME>=... and -DQUORVEL_LEADERBOARD_<NAME>=... at configure time.
namespace game_services::ids {

std::string achievement(const std::string& name);
std::string leaderboard(const std::string& counter);

} // namespace game_services::ids
