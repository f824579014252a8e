/*
 * Signs this device's player in with a secret kept on disk, then makes the profile, achievement,
 * leaderboard and auth-code requests under the token that sign-in returned. Token and player sit
 * in one mutex-guarded state that reply callbacks share, so a reply can store them without
 * touching this object. A sign-in has to come first: while the token is empty, call and done_call
 * send nothing and deliver an error. Otherwise each reply goes through api_result, then for call
 * through a converter such as scores_from, which checks the fields, and last through deliver_on.
 */
#include "platform/net/NetGameServices.h"

#include "platform/engine/AtomicFile.h"
#include "platform/protocol/RandomIds.h"

namespace net {

namespace {

using Json = nlohmann::ordered_json;

// Reads one player for the sign-in, the profile update and each entry of a profile list. All three
// fields must be present as strings; an empty picture passes, a missing one is an error.
engine::Result<services::GamesPlayer> player_from(const Json& body) {
    try {
        return services::GamesPlayer{body.at("player_id").get<std::string>(),
                                     body.at("display_name").get<std::string>(),
                                     body.at("picture").get<std::string>()};
    } catch (const nlohmann::json::exception&) {
        return engine::Error{"the server's player answer is malformed"};
    }
}

// All or nothing: a single entry with a missing or mistyped field throws out of the loop, and the
// scores already read are dropped with it.
engine::Result<std::vector<services::LeaderboardScore>> scores_from(const Json& body) {
    try {
        std::vector<services::LeaderboardScore> scores;
        for (const auto& entry : body.at("scores")) {
            scores.push_back({entry.at("player_id").get<std::string>(),
                              entry.at("score").get<std::int64_t>(),
                              entry.at("rank").get<std::int64_t>()});
        }
        return scores;
    } catch (const nlohmann::json::exception&) {
        return engine::Error{"the server's scores answer is malformed"};
    }
}

engine::Result<services::PlayerCenteredScores> centered_from(const Json& body) {
    auto scores = scores_from(body);
    // scores_from comes first, so the body is known to hold scores by the time player_rank is
    // looked for. The key has to be there even when the player has no rank.
    if (!scores || !body.contains("player_rank")) {
        return engine::Error{"the server's scores answer is malformed"};
    }
    services::PlayerCenteredScores result;
    result.scores = std::move(*scores);
    // A null rank is a valid answer and leaves the field at its default: "player_rank": 12 sets
    // 12, "player_rank": null sets nothing, and neither is an error.
    if (body["player_rank"].is_number_integer()) {
        result.player_rank = body["player_rank"].get<std::int64_t>();
    }
    return result;
}

// As with the scores, one bad entry fails the whole list rather than leaving a gap the caller
// would not notice.
engine::Result<std::vector<services::UnlockedAchievement>> achievements_from(const Json& body) {
    try {
        std::vector<services::UnlockedAchievement> list;
        for (const auto& entry : body.at("achievements")) {
            list.push_back(
                {entry.at("id").get<std::string>(), entry.at("unlocked_at").get<std::int64_t>()});
        }
        return list;
    } catch (const nlohmann::json::exception&) {
        return engine::Error{"the server's achievements answer is malformed"};
    }
}

engine::Result<std::vector<services::GamesPlayer>> profiles_from(const Json& body) {
    std::vector<services::GamesPlayer> players;
    // The check for an array comes before the loop because nothing here catches exceptions;
    // player_from handles its own for each entry.
    if (!body.contains("players") || !body["players"].is_array()) {
        return engine::Error{"the server's profiles answer is malformed"};
    }
    for (const auto& entry : body["players"]) {
        auto player = player_from(entry);
        // The first malformed player ends the conversion, and its own message is passed on.
        if (!player) {
            return engine::Error{player.error()};
        }
        players.push_back(std::move(*player));
    }
    return players;
}

engine::Error not_signed_in() {
    return engine::Error{"not signed in to the game services"};
}

} // namespace

NetGameServices::NetGameServices(ClientContext context, GamesProfileOptions profile)
    : context_(std::move(context)), profile_(std::move(profile)) {}

// Returns the secret that identifies this device's player, making and saving one when the file
// gives none. Later sign-ins read the same file and so present the same player. An empty string
// means a new secret could not be saved.
std::string NetGameServices::device_secret() {
    auto file = context_.data_dir / "games-player.json";
    if (auto text = engine::read_file(file)) {
        // Parsing with exceptions off gives a discarded value for broken text; that is not an
        // object, so it falls through to keep_aside like a file without the field.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_object() && doc.contains("device_secret") && doc["device_secret"].is_string()) {
            return doc["device_secret"];
        }
        // The unusable file is handed over before the write below puts a new one at the same path.
        engine::keep_aside(file);
    }
    auto secret = protocol::random_token();
    // A secret that was not saved is not handed out: the next start could not present it again,
    // and the player signed in with it would be out of reach.
    if (!engine::write_file_atomically(file, nlohmann::json{{"device_secret", secret}}.dump())) {
        return {};
    }
    return secret;
}

// Returns a copy made under the lock, since a sign-in reply may replace the token while a caller
// is still using it.
std::string NetGameServices::token() const {
    std::lock_guard lock(session_->mutex);
    return session_->token;
}

void NetGameServices::sign_in(PlayerCallback done) {
    auto secret = device_secret();
    if (secret.empty()) {
        deliver_on(context_.queue, std::move(done),
                   engine::Result<services::GamesPlayer>(
                       engine::Error{"the device's player could not be kept"}));
        return;
    }
    Json body{{"device_secret", secret},
              {"display_name", profile_.display_name},
              {"picture", profile_.picture_png_base64}};
    // No token goes with this request: the secret in the body is what identifies the player. The
    // name and picture from the options are sent at each sign-in.
    context_.http->request("POST", "/v1/games/signin", body, {},
                           [queue = context_.queue, session = session_, signed_in = on_signed_in,
                            done = std::move(done)](engine::Result<HttpReply> reply) mutable {
                               auto answer = api_result(std::move(reply));
                               engine::Result<services::GamesPlayer> player =
                                   answer ? player_from(*answer) : engine::Error{answer.error()};
                               if (player) {
                                   {
                                       // The lock covers only the two assignments and is released
                                       // before signed_in runs, so that hook can call token()
                                       // without meeting a lock its own thread holds.
                                       std::lock_guard lock(session->mutex);
                                       session->token = answer->value("token", std::string{});
                                       session->player = *player;
                                   }
                                   if (signed_in) {
                                       signed_in();
                                   }
                               }
                               deliver_on(queue, std::move(done), std::move(player));
                           });
}

// Forgets the token and player in memory only. No request is sent and the secret stays on disk, so
// a later sign_in presents the same device again.
void NetGameServices::sign_out() {
    std::lock_guard lock(session_->mutex);
    session_->token.clear();
    session_->player.reset();
}

std::optional<services::GamesPlayer> NetGameServices::local_player() const {
    std::lock_guard lock(session_->mutex);
    return session_->player;
}

// Sends one request as the signed-in player and delivers a T. convert maps a successful JSON body
// to a Result of T, so it can still refuse the answer; it is skipped when the request failed. It
// is copied into the reply callback and must therefore own whatever it uses.
template <class T, class Callback, class Convert>
void NetGameServices::call(const std::string& target, Json body, Callback done, Convert convert,
                           const std::string& method) {
    // Read once, so the token that was tested is the one sent, even if a sign-out comes in
    // between.
    auto current = token();
    if (current.empty()) {
        deliver_on(context_.queue, std::move(done), engine::Result<T>(not_signed_in()));
        return;
    }
    context_.http->request(method, target, body, current,
                           [queue = context_.queue, done = std::move(done),
                            convert](engine::Result<HttpReply> reply) mutable {
                               auto answer = api_result(std::move(reply));
                               engine::Result<T> result =
                                   answer ? convert(*answer) : engine::Error{answer.error()};
                               deliver_on(queue, std::move(done), std::move(result));
                           });
}

// The counterpart of call for requests whose answer holds nothing the caller needs: the same
// sign-in check, but no converter, and a good body is dropped.
void NetGameServices::done_call(const std::string& target, Json body, DoneCallback done) {
    auto current = token();
    if (current.empty()) {
        deliver_on(context_.queue, std::move(done), engine::Result<void>(not_signed_in()));
        return;
    }
    context_.http->request(
        "POST", target, body, current,
        [queue = context_.queue, done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            auto answer = api_result(std::move(reply));
            deliver_on(queue, std::move(done),
                       answer ? engine::Result<void>()
                              : engine::Result<void>(engine::Error{answer.error()}));
        });
}

void NetGameServices::update_profile(const std::string& display_name,
                                     const std::string& picture_png_base64, PlayerCallback done) {
    // The converter runs when the reply comes and captures this copy instead of the object, which
    // keeps the state alive until then.
    auto session = session_;
    call<services::GamesPlayer>("/v1/games/profile",
                                {{"display_name", display_name}, {"picture", picture_png_base64}},
                                std::move(done), [session](const Json& body) {
                                    auto player = player_from(body);
                                    // Only a well-formed answer replaces the stored player; after
                                    // a malformed one local_player still returns the earlier
                                    // profile.
                                    if (player) {
                                        std::lock_guard lock(session->mutex);
                                        session->player = *player;
                                    }
                                    return player;
                                });
}

void NetGameServices::request_server_auth_code(CodeCallback done) {
    call<std::string>("/v1/games/auth-code", Json::object(), std::move(done),
                      [](const Json& body) -> engine::Result<std::string> {
                          // The type is tested first because get would throw on a non-string, and
                          // this converter has no handler of its own.
                          if (!body.contains("auth_code") || !body["auth_code"].is_string()) {
                              return engine::Error{"the server's code answer is malformed"};
                          }
                          return body["auth_code"].get<std::string>();
                      });
}

void NetGameServices::unlock_achievement(const std::string& achievement_id, DoneCallback done) {
    done_call("/v1/games/achievements/unlock", {{"id", achievement_id}}, std::move(done));
}

// Two tokens travel here: the game-services token authorizes the request, and the account's token
// goes in the body.
void NetGameServices::link_account(const std::string& account_token, DoneCallback done) {
    done_call("/v1/games/account", {{"account_token", account_token}}, std::move(done));
}

void NetGameServices::submit_score(const std::string& leaderboard_id, std::int64_t score,
                                   DoneCallback done) {
    done_call("/v1/games/leaderboards/submit", {{"id", leaderboard_id}, {"score", score}},
              std::move(done));
}

void NetGameServices::load_scores(const std::string& leaderboard_id, int start_rank, int count,
                                  services::LeaderboardTimeSpan, services::LeaderboardCollection,
                                  ScoresCallback done) {
    // The request asks for all-time global scores whichever span and collection the caller passes.
    // start_rank and count are sent unchecked, so their bounds are left to the server.
    call<std::vector<services::LeaderboardScore>>("/v1/games/leaderboards/scores",
                                                  {{"id", leaderboard_id},
                                                   {"start_rank", start_rank},
                                                   {"count", count},
                                                   {"time_span", "all_time"},
                                                   {"collection", "global"}},
                                                  std::move(done), scores_from);
}

void NetGameServices::load_player_centered_scores(const std::string& leaderboard_id, int count,
                                                  services::LeaderboardTimeSpan,
                                                  services::LeaderboardCollection,
                                                  CenteredCallback done) {
    // Takes no start rank and names no player: the server is told whose scores to centre on only
    // by the token that call sends.
    call<services::PlayerCenteredScores>("/v1/games/leaderboards/around",
                                         {{"id", leaderboard_id},
                                          {"count", count},
                                          {"time_span", "all_time"},
                                          {"collection", "global"}},
                                         std::move(done), centered_from);
}

void NetGameServices::load_achievements(AchievementsCallback done) {
    // Asks with GET and a null body, since the token alone tells whose achievements are wanted.
    call<std::vector<services::UnlockedAchievement>>("/v1/games/achievements", Json(nullptr),
                                                     std::move(done), achievements_from, "GET");
}

void NetGameServices::load_profiles(const std::vector<std::string>& player_ids,
                                    ProfilesCallback done) {
    // The result holds the players the server sent, in its order. Nothing here matches them to
    // player_ids, so callers should look players up by id, not by position.
    call<std::vector<services::GamesPlayer>>("/v1/games/players", {{"ids", player_ids}},
                                             std::move(done), profiles_from);
}

} // namespace net
