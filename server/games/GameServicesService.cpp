/*
 * Answers the game-services calls from the database: signing a device in, profiles, achievements,
 * leaderboards and one-time codes. The public handlers check the call's fields first, then take
 * the database lock and run their statements, and the private helpers rely on that lock being held
 * already. Where a quota guards an insert, the count and the insert share one transaction, and a
 * refusal leaves before the commit. Signing in creates the player that the other tables refer to
 * by id, and issue_auth_code stores the hash that redeem_auth_code later consumes. Scores are
 * ordered the same way in the page query and in the rank count, which must change together.
 */
#include "server/games/GameServicesService.h"

#include "platform/engine/Picture.h"
#include "platform/engine/PrintableText.h"
#include "server/accounts/Secrets.h"
#include "server/http/ApiError.h"
#include "server/matches/MatchLedger.h"
#include "server/tree/TreePath.h"

namespace server {

using Json = nlohmann::ordered_json;

namespace {

// Achievement and leaderboard ids are single path-safe segments.
std::string checked_id(const ApiCall& call, const char* field) {
    // TreePath::problem gives an empty text for an acceptable path; the separate slash test then
    // holds the id to one segment.
    auto id = call.string_field(field, TreePath::max_segment);
    if (!TreePath::problem(id).empty() || id.find('/') != std::string::npos) {
        throw bad_request(std::string("field \"") + field + "\" is not a valid id");
    }
    return id;
}

// An empty name becomes "Player", so a profile update with an empty name resets the stored one to
// that default.
std::string display_name_of(const ApiCall& call) {
    auto name = call.optional_string("display_name", 64);
    if (engine::has_control_character(name)) {
        throw bad_request("the display name holds a control character");
    }
    return name.empty() ? "Player" : name;
}

// A picture is stored only as a PNG that decodes, of at most a portrait's bound a side: what
// every viewer of it is made to decode and keep is the server's choice, not the sender's.
std::string picture_of(const ApiCall& call) {
    auto picture = call.optional_string("picture", GameServicesService::max_picture);
    if (picture.empty()) {
        return picture;
    }
    auto bytes = engine::base64_decode(picture);
    // A Base64 failure is carried over into the picture's Result, so the one check below covers
    // both steps and can report either reason.
    auto decoded = bytes ? engine::decode_png(*bytes, engine::max_portrait_side)
                         : engine::Result<engine::Picture>(engine::Error{bytes.error()});
    if (!decoded) {
        throw bad_request("field \"picture\" must be Base64 of a PNG of at most " +
                          std::to_string(engine::max_portrait_side) + " x " +
                          std::to_string(engine::max_portrait_side) + " pixels (" +
                          decoded.error() + ")");
    }
    // What is returned, and later stored, is the Base64 text as it was sent; the decoded picture
    // serves as a check and is dropped.
    return picture;
}

ApiError quota_exceeded(const std::string& what) {
    return ApiError(413, "quota-exceeded", "a player may keep at most " + what);
}

} // namespace

GameServicesService::GameServicesService(Database& db, TokenStore& tokens, Clock clock,
                                         WindowRule players_per_address)
    : db_(db), tokens_(tokens), clock_(std::move(clock)),
      players_per_address_(players_per_address) {}

// The statement must take the player id as its single parameter and be a COUNT(*), which yields a
// row even when nothing matches; that is why the result of step() is not tested.
std::int64_t GameServicesService::count_for(const char* sql, const std::string& player_id) {
    auto stmt = db_.prepare(sql);
    stmt.bind(1, player_id).step();
    return stmt.integer(0);
}

// Finds the player by the hash of the device's secret, or creates one, and issues a new token
// either way. For a known secret the name and picture sent are checked but not stored;
// update_profile is the call that changes them. Decoding the picture before taking the lock keeps
// that work from holding up other database users.
Json GameServicesService::sign_in(const ApiCall& call) {
    auto secret = call.string_field("device_secret", 256);
    if (secret.size() < 16) {
        throw bad_request("field \"device_secret\" must be at least 16 characters");
    }
    auto name = display_name_of(call);
    auto picture = picture_of(call);
    auto lock = db_.lock();
    // The lookup is by equality, so the hash must give the same bytes for the same secret each
    // time; a change to it would turn returning devices into new players.
    auto hash = Secrets::hash(secret);
    auto find = db_.prepare("SELECT player_id FROM games_players WHERE secret_hash = ?");
    find.bind_blob(1, hash);
    std::string player_id;
    if (find.step()) {
        player_id = find.text(0);
    } else {
        // Reached for unknown secrets alone, so returning devices do not use up their address's
        // allowance. A value from admit means refusal and is the time from which to try again.
        if (auto until = players_per_address_.admit(call.caller().address, clock_())) {
            throw throttled("too many new players from this address", *until);
        }
        player_id = Secrets::random_id();
        db_.prepare("INSERT INTO games_players(player_id, secret_hash, display_name, picture, "
                    "created_at) VALUES(?, ?, ?, ?, ?)")
            .bind(1, player_id)
            .bind_blob(2, hash)
            .bind(3, name)
            .bind(4, picture)
            .bind(5, clock_())
            .run();
    }
    // Read back from the table, so a returning player is shown the stored name and picture rather
    // than the ones in this call.
    auto result = profile(player_id);
    auto token = tokens_.issue("games", player_id);
    result["token"] = token.token;
    result["expires_at"] = token.expires_at_ms;
    return result;
}

// Replaces both columns at once: a call that changes the name without repeating the picture clears
// the picture.
Json GameServicesService::update_profile(const ApiCall& call) {
    auto name = display_name_of(call);
    auto picture = picture_of(call);
    auto lock = db_.lock();
    db_.prepare("UPDATE games_players SET display_name = ?, picture = ? WHERE player_id = ?")
        .bind(1, name)
        .bind(2, picture)
        .bind(3, call.games_player())
        .run();
    return profile(call.games_player());
}

Json GameServicesService::issue_auth_code(const ApiCall& call) {
    auto lock = db_.lock();
    Transaction tx(db_); // the count and the insert as one, on every node
    // The player's expired codes go first, so they do not count against the limit: with five
    // stored and one expired, four remain and a new one is allowed.
    db_.prepare("DELETE FROM auth_codes WHERE player_id = ? AND expires_at <= ?")
        .bind(1, call.games_player())
        .bind(2, clock_())
        .run();
    if (count_for("SELECT COUNT(*) FROM auth_codes WHERE player_id = ?", call.games_player()) >=
        max_live_codes) {
        throw quota_exceeded(std::to_string(max_live_codes) + " unused codes");
    }
    // The table gets the hash alone, so this answer is the one chance to hand out the code itself.
    auto code = Secrets::random_token();
    db_.prepare("INSERT INTO auth_codes(hash, player_id, expires_at) VALUES(?, ?, ?)")
        .bind_blob(1, Secrets::hash(code))
        .bind(2, call.games_player())
        .bind(3, clock_() + auth_code_lifetime_ms)
        .run();
    tx.commit();
    return {{"auth_code", code}};
}

// Gives nothing for a code that is unknown or expired, or whose player no longer has a row. An
// expired code is still consumed by the attempt.
std::optional<CredentialPlayer> GameServicesService::redeem_auth_code(const std::string& code) {
    // The code is taken and removed in one statement, so two requests that bring it at once,
    // on one node or on two, cannot both be signed in with it.
    std::string player_id;
    bool fresh = false;
    {
        // The inner block ends this statement before the cleanup below deletes from the same
        // table, so the id and the freshness are copied out first.
        auto take =
            db_.prepare("DELETE FROM auth_codes WHERE hash = ? RETURNING player_id, expires_at");
        take.bind_blob(1, Secrets::hash(code));
        if (!take.step()) {
            return std::nullopt;
        }
        player_id = take.text(0);
        fresh = take.integer(1) > clock_();
    }
    // Covers the codes of every player, which also clears those left by players who never ask for
    // another.
    db_.prepare("DELETE FROM auth_codes WHERE expires_at <= ?").bind(1, clock_()).run();
    auto name = db_.prepare("SELECT display_name FROM games_players WHERE player_id = ?");
    name.bind(1, player_id);
    if (!fresh || !name.step()) {
        return std::nullopt;
    }
    return CredentialPlayer{player_id, name.text(0)};
}

Json GameServicesService::unlock_achievement(const ApiCall& call) {
    auto id = checked_id(call, "id");
    auto lock = db_.lock();
    Transaction tx(db_); // the count and the insert as one, on every node
    auto known =
        db_.prepare("SELECT 1 FROM achievements WHERE player_id = ? AND achievement_id = ?");
    known.bind(1, call.games_player()).bind(2, id);
    // An achievement already held skips the quota, so a player at the limit of 1000 can still
    // repeat an unlock without an error.
    if (!known.step() && count_for("SELECT COUNT(*) FROM achievements WHERE player_id = ?",
                                   call.games_player()) >= max_achievements) {
        throw quota_exceeded(std::to_string(max_achievements) + " achievements");
    }
    // On a repeat the existing row stays, and with it the time of the first unlock; the answer is
    // the same in both cases.
    db_.prepare("INSERT INTO achievements(player_id, achievement_id, unlocked_at) "
                "VALUES(?, ?, ?) ON CONFLICT DO NOTHING")
        .bind(1, call.games_player())
        .bind(2, id)
        .bind(3, clock_())
        .run();
    tx.commit();
    return {{"id", id}, {"unlocked", true}};
}

Json GameServicesService::achievements(const ApiCall& call) {
    auto lock = db_.lock();
    // The id settles the order of achievements unlocked in the same millisecond, so the list comes
    // out the same on each call.
    auto stmt = db_.prepare("SELECT achievement_id, unlocked_at FROM achievements "
                            "WHERE player_id = ? ORDER BY unlocked_at, achievement_id");
    stmt.bind(1, call.games_player());
    Json list = Json::array();
    while (stmt.step()) {
        list.push_back({{"id", stmt.text(0)}, {"unlocked_at", stmt.integer(1)}});
    }
    return {{"achievements", list}};
}

Json GameServicesService::submit_score(const ApiCall& call) {
    auto id = checked_id(call, "id");
    auto score = call.int_field("score");
    if (id == MatchLedger::RankingBoard) {
        throw ApiError(403, "permission-denied",
                       "the online ranking holds the ratings the server decided from matches");
    }
    auto lock = db_.lock();
    Transaction tx(db_); // the count and the upsert as one, on every node
    auto known = db_.prepare("SELECT 1 FROM scores WHERE leaderboard_id = ? AND player_id = ?");
    known.bind(1, id).bind(2, call.games_player());
    if (!known.step() && count_for("SELECT COUNT(*) FROM scores WHERE player_id = ?",
                                   call.games_player()) >= max_leaderboards) {
        throw quota_exceeded(std::to_string(max_leaderboards) + " leaderboards");
    }
    // The stored row changes for a strictly higher score alone. With 500 stored at time 10,
    // another 500 at time 20 leaves time 10 in place, which keeps the player's standing among
    // ties; 600 replaces both score and time. The answer says "submitted" even when the old score
    // stands.
    db_.prepare("INSERT INTO scores(leaderboard_id, player_id, score, submitted_at) "
                "VALUES(?, ?, ?, ?) ON CONFLICT(leaderboard_id, player_id) DO UPDATE SET "
                "score = excluded.score, submitted_at = excluded.submitted_at "
                "WHERE excluded.score > scores.score")
        .bind(1, id)
        .bind(2, call.games_player())
        .bind(3, score)
        .bind(4, clock_())
        .run();
    tx.commit();
    return {{"id", id}, {"submitted", true}};
}

namespace {

// Only the all-time global collection is kept; asking for another is an error, not a silent
// answer from the wrong list.
void check_collection(const ApiCall& call) {
    if (call.optional_string("time_span") != "" &&
        call.optional_string("time_span") != "all_time") {
        throw bad_request("only the \"all_time\" time span is kept");
    }
    if (call.optional_string("collection") != "" &&
        call.optional_string("collection") != "global") {
        throw bad_request("only the \"global\" collection is kept");
    }
}

// The range is checked on the 64-bit value, before the cast could cut it down to a valid-looking
// int. Zero is allowed and gives an empty page.
int checked_count(const ApiCall& call, int fallback) {
    auto count = call.optional_int("count", fallback);
    if (count < 0 || count > GameServicesService::max_page) {
        throw bad_request("\"count\" must be 0 to " +
                          std::to_string(GameServicesService::max_page));
    }
    return static_cast<int>(count);
}

} // namespace

Json GameServicesService::load_scores(const ApiCall& call) {
    auto id = checked_id(call, "id");
    auto start = call.optional_int("start_rank", 1);
    // Ranks count from 1, and page() turns the rank into an offset by subtracting 1, so a lower
    // start would make the offset negative.
    if (start < 1) {
        throw bad_request("\"start_rank\" must be 1 or more");
    }
    auto count = checked_count(call, 25);
    check_collection(call);
    auto lock = db_.lock();
    return {{"id", id}, {"scores", page(id, start, count)}};
}

// The caller's own place and the scores around it, so that a player far down the list still
// sees where they stand. The caller's row sits in the middle of the page, or as near to it as
// the top of the list allows.
Json GameServicesService::load_around_player(const ApiCall& call) {
    auto id = checked_id(call, "id");
    auto count = checked_count(call, 5);
    check_collection(call);
    auto lock = db_.lock();
    auto own = db_.prepare(
        "SELECT score, submitted_at FROM scores WHERE leaderboard_id = ? AND player_id = ?");
    own.bind(1, id).bind(2, call.games_player());
    // Having no score on this board is a normal answer with a null rank, not an error.
    if (!own.step()) {
        return {{"id", id}, {"player_rank", nullptr}, {"scores", Json::array()}};
    }
    // Ties go to the earlier score, then to the lower player id: the order of the full list.
    auto ahead = db_.prepare(
        "SELECT COUNT(*) FROM scores WHERE leaderboard_id = ?1 AND (score > ?2 OR (score = ?2 AND "
        "(submitted_at < ?3 OR (submitted_at = ?3 AND player_id < ?4))))");
    // The numbered parameters let the score and the time be bound once and used twice. The count
    // is of the rows strictly ahead, hence the 1 added for the rank.
    ahead.bind(1, id).bind(2, own.integer(0)).bind(3, own.integer(1)).bind(4, call.games_player());
    ahead.step();
    std::int64_t rank = ahead.integer(0) + 1;
    // With count 5, rank 10 starts the page at 8 and shows 8 to 12, while rank 2 would start at 0
    // and is raised to 1.
    std::int64_t start = std::max<std::int64_t>(1, rank - count / 2);
    return {{"id", id}, {"player_rank", rank}, {"scores", page(id, start, count)}};
}

// Ranks are not stored: they are numbered from the start as rows arrive, so they hold only while
// the offset and the sort order agree with them. A start past the end gives an empty list.
Json GameServicesService::page(const std::string& id, std::int64_t start, int count) {
    auto stmt = db_.prepare("SELECT player_id, score FROM scores WHERE leaderboard_id = ? "
                            "ORDER BY score DESC, submitted_at, player_id LIMIT ? OFFSET ?");
    stmt.bind(1, id).bind(2, count).bind(3, start - 1);
    Json list = Json::array();
    for (auto rank = start; stmt.step(); ++rank) {
        list.push_back({{"player_id", stmt.text(0)}, {"score", stmt.integer(1)}, {"rank", rank}});
    }
    return list;
}

// Profiles come back in the order asked, with a repeated id repeated. Unknown ids are left out, so
// the list can be shorter than the request and must be matched by player_id, not by position.
Json GameServicesService::load_profiles(const ApiCall& call) {
    const auto& ids = call.field("ids");
    if (!ids.is_array() || ids.size() > static_cast<std::size_t>(max_page)) {
        throw bad_request("field \"ids\" must be an array of at most " + std::to_string(max_page) +
                          " player ids");
    }
    auto lock = db_.lock();
    Json list = Json::array();
    for (const auto& id : ids) {
        if (!id.is_string()) {
            throw bad_request("field \"ids\" must hold texts");
        }
        auto found = profile(id.get<std::string>());
        if (!found.is_null()) {
            list.push_back(std::move(found));
        }
    }
    return {{"players", list}};
}

// The call carries two proofs: its caller is the games player, and the body's token names the
// account. Requiring the kind "user" refuses a token from sign_in, which is issued as "games".
Json GameServicesService::link_account(const ApiCall& call) {
    auto token = call.string_field("account_token", 256);
    const auto& player = call.games_player();
    auto lock = db_.lock();
    auto account = tokens_.resolve(db_, token);
    if (!account || account->kind != "user") {
        throw ApiError(401, "invalid-token", "the account's token is unknown, expired or revoked");
    }
    Transaction tx(db_);
    MatchLedger::link_games_player(db_, account->subject, player, clock_());
    tx.commit();
    return {{"linked", true}};
}

// Gives JSON null for an unknown id, which load_profiles tests for in order to skip it.
Json GameServicesService::profile(const std::string& player_id) {
    auto stmt = db_.prepare(
        "SELECT player_id, display_name, picture FROM games_players WHERE player_id = ?");
    stmt.bind(1, player_id);
    if (!stmt.step()) {
        return nullptr;
    }
    return {{"player_id", stmt.text(0)}, {"display_name", stmt.text(1)}, {"picture", stmt.text(2)}};
}

} // namespace server
