#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace services {

// A game-services player: id, display name and picture (Base64 text of a PNG; may be empty).
struct GamesPlayer {
    std::string player_id;
    std::string display_name;
    std::string picture_png_base64;
};

struct LeaderboardScore {
    std::string player_id;
    std::int64_t value = 0;
    std::int64_t rank = 0; // 1 is the best score
};

// An achievement the player has unlocked, with the time (ms since the epoch) it was unlocked.
struct UnlockedAchievement {
    std::string achievement_id;
    std::int64_t unlocked_at = 0;
};

// The player's own place on a leaderboard and the scores around it; no rank when the player
// has no score there.
struct PlayerCenteredScores {
    std::optional<std::int64_t> player_rank;
    std::vector<LeaderboardScore> scores;
};

enum class LeaderboardTimeSpan { AllTime };
enum class LeaderboardCollection { Global };

// Achievements and leaderboards of the device's player. Callbacks run on the main thread.
class GameServices {
public:
    using PlayerCallback = std::function<void(engine::Result<GamesPlayer>)>;
    using DoneCallback = std::function<void(engine::Result<void>)>;
    using ScoresCallback = std::function<void(engine::Result<std::vector<LeaderboardScore>>)>;
    using ProfilesCallback = std::function<void(engine::Result<std::vector<GamesPlayer>>)>;
    using CodeCallback = std::function<void(engine::Result<std::string>)>;
    using AchievementsCallback =
        std::function<void(engine::Result<std::vector<UnlockedAchievement>>)>;
    using CenteredCallback = std::function<void(engine::Result<PlayerCenteredScores>)>;

    virtual ~GameServices() = default;
    // Signs in the device's player, creating it on first use.
    virtual void sign_in(PlayerCallback done) = 0;
    virtual void sign_out() = 0;
    virtual std::optional<GamesPlayer> local_player() const = 0;
    // Changes the signed-in player's display name and picture.
    virtual void update_profile(const std::string& display_name,
                                const std::string& picture_png_base64, PlayerCallback done) = 0;
    // A one-time code with which the authentication service signs in this player's account.
    virtual void request_server_auth_code(CodeCallback done) = 0;
    virtual void unlock_achievement(const std::string& achievement_id, DoneCallback done = {}) = 0;
    virtual void submit_score(const std::string& leaderboard_id, std::int64_t score,
                              DoneCallback done = {}) = 0;
    // `count` scores from the 1-based `start_rank`, best first.
    virtual void load_scores(const std::string& leaderboard_id, int start_rank, int count,
                             LeaderboardTimeSpan span, LeaderboardCollection collection,
                             ScoresCallback done) = 0;
    // `count` scores around the signed-in player's own, with the player's rank.
    virtual void load_player_centered_scores(const std::string& leaderboard_id, int count,
                                             LeaderboardTimeSpan span,
                                             LeaderboardCollection collection,
                                             CenteredCallback done) = 0;
    // The achievements the signed-in player has unlocked, oldest first.
    virtual void load_achievements(AchievementsCallback done) = 0;
    virtual void load_profiles(const std::vector<std::string>& player_ids,
                               ProfilesCallback done) = 0;
};

} // namespace services
