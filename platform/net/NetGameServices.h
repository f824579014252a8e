#pragma once

#include "platform/net/ClientContext.h"
#include "platform/services/GameServices.h"

#include <functional>
#include <memory>
#include <mutex>

namespace net {

struct GamesProfileOptions {
    std::string display_name = "Player"; // sent at sign-in when the player is created
    std::string picture_png_base64;
};

// Game services over the backend server. The device's player is known to the server by a
// random secret that this client creates on first sign-in and keeps in "games-player.json"
// in the data folder.
class NetGameServices final : public services::GameServices {
public:
    NetGameServices(ClientContext context, GamesProfileOptions profile = {});

    void sign_in(PlayerCallback done) override;
    void sign_out() override;
    std::optional<services::GamesPlayer> local_player() const override;
    void update_profile(const std::string& display_name, const std::string& picture_png_base64,
                        PlayerCallback done) override;
    void request_server_auth_code(CodeCallback done) override;
    void unlock_achievement(const std::string& achievement_id, DoneCallback done = {}) override;
    void submit_score(const std::string& leaderboard_id, std::int64_t score,
                      DoneCallback done = {}) override;
    void load_scores(const std::string& leaderboard_id, int start_rank, int count,
                     services::LeaderboardTimeSpan span, services::LeaderboardCollection collection,
                     ScoresCallback done) override;
    void load_player_centered_scores(const std::string& leaderboard_id, int count,
                                     services::LeaderboardTimeSpan span,
                                     services::LeaderboardCollection collection,
                                     CenteredCallback done) override;
    void load_achievements(AchievementsCallback done) override;
    void load_profiles(const std::vector<std::string>& player_ids, ProfilesCallback done) override;

    // The signed-in player's token; empty before sign-in.
    std::string token() const;
    // Tells the server that this player plays for the account of `account_token`, so that the
    // account's rating is ranked under this player.
    void link_account(const std::string& account_token, DoneCallback done = {});
    // Called (on the network's thread) each time the player has signed in.
    std::function<void()> on_signed_in;

private:
    // Signed-in state, written by network callbacks and read by the game.
    struct Session {
        mutable std::mutex mutex;
        std::string token;
        std::optional<services::GamesPlayer> player;
    };
    std::string device_secret();
    template <class T, class Callback, class Convert>
    void call(const std::string& target, nlohmann::ordered_json body, Callback done,
              Convert convert, const std::string& method = "POST");
    void done_call(const std::string& target, nlohmann::ordered_json body, DoneCallback done);

    ClientContext context_;
    GamesProfileOptions profile_;
    std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

} // namespace net
