#pragma once

#include "server/Clock.h"
#include "server/accounts/AccountService.h"
#include "server/accounts/TokenStore.h"
#include "server/http/ApiCall.h"
#include "server/limits/WindowLimit.h"
#include "server/store/Database.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

// Game services: the device's player (found by a secret that only the device holds), its
// display name and picture, achievements unlocked by id, best 64-bit scores per leaderboard,
// score ranges, player profiles, and one-time codes that sign the player's account in. The
// online ranking (MatchLedger::RankingBoard) is written by the server alone.
class GameServicesService {
public:
    static constexpr std::int64_t auth_code_lifetime_ms = 5 * 60 * 1000;
    static constexpr std::size_t max_picture = 256 * 1024;
    static constexpr int max_page = 100;
    // What one player may keep: distinct achievements and leaderboards, and live codes.
    static constexpr std::int64_t max_achievements = 1000;
    static constexpr std::int64_t max_leaderboards = 1000;
    static constexpr std::int64_t max_live_codes = 5;

    GameServicesService(Database& db, TokenStore& tokens, Clock clock,
                        WindowRule players_per_address = {30, 3600 * 1000});

    nlohmann::ordered_json sign_in(const ApiCall& call);
    nlohmann::ordered_json update_profile(const ApiCall& call);
    nlohmann::ordered_json issue_auth_code(const ApiCall& call);
    nlohmann::ordered_json unlock_achievement(const ApiCall& call);
    nlohmann::ordered_json achievements(const ApiCall& call);
    nlohmann::ordered_json submit_score(const ApiCall& call);
    nlohmann::ordered_json load_scores(const ApiCall& call);
    nlohmann::ordered_json load_around_player(const ApiCall& call);
    nlohmann::ordered_json load_profiles(const ApiCall& call);
    // Makes the calling player the one of the account whose token it shows (a device signed
    // in to both), so that the account's rating is ranked under this player's profile.
    nlohmann::ordered_json link_account(const ApiCall& call);

    // Consumes a code made by issue_auth_code. The caller holds the database lock.
    std::optional<CredentialPlayer> redeem_auth_code(const std::string& code);

private:
    nlohmann::ordered_json profile(const std::string& player_id);
    // Up to `count` scores of a leaderboard from the 1-based rank `start`, best first.
    nlohmann::ordered_json page(const std::string& id, std::int64_t start, int count);
    std::int64_t count_for(const char* sql, const std::string& player_id);

    Database& db_;
    TokenStore& tokens_;
    Clock clock_;
    WindowLimit players_per_address_;
};

} // namespace server
