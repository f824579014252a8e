#include "server/matches/MatchLedger.h"

#include "platform/protocol/EloRating.h"
#include "server/tree/JsonTree.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace server {

namespace {

using Json = nlohmann::ordered_json;

TreePath record_path(const std::string& uid) {
    return TreePath::parse("users/" + uid);
}

// The counter under `key`, or `fallback` when it is missing or not a 32-bit whole number.
std::int32_t counter(const Json& record, const char* key, std::int64_t fallback) {
    auto it = record.find(key);
    if (it != record.end() && it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(value);
        }
    }
    return static_cast<std::int32_t>(fallback);
}

// One account's record as stored, or a new player's; keys the game does not know are kept.
Json stored_record(JsonTree& tree, const std::string& uid) {
    auto stored = tree.read(record_path(uid));
    Json record = stored && stored->is_object() ? *stored : Json::object();
    Json ordered{{"RankPoints", counter(record, "RankPoints", MatchLedger::NewRating)},
                 {"Lives", counter(record, "Lives", MatchLedger::NewLives)},
                 {"Wins", counter(record, "Wins", 0)},
                 {"Loses", counter(record, "Loses", 0)},
                 {"Draws", counter(record, "Draws", 0)}};
    for (const auto& [key, value] : record.items()) {
        if (!ordered.contains(key)) {
            ordered[key] = value;
        }
    }
    return ordered;
}

void add(Json& record, const char* key, std::int64_t by) {
    const auto next = static_cast<std::int64_t>(record[key].get<std::int32_t>()) + by;
    record[key] = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(next, 0, std::numeric_limits<std::int32_t>::max()));
}

// The account's place on the ranking: its current rating under its game-services player. An
// account that no device signed in to the game services has no profile to show there.
void rank(Database& db, const std::string& uid, std::int32_t rating, std::int64_t now) {
    auto player = db.prepare("SELECT games_player FROM users WHERE uid = ?");
    player.bind(1, uid);
    if (!player.step() || player.is_null(0) || player.text(0).empty()) {
        return;
    }
    db.prepare("INSERT INTO scores(leaderboard_id, player_id, score, submitted_at) "
               "VALUES(?, ?, ?, ?) ON CONFLICT(leaderboard_id, player_id) DO UPDATE SET "
               "score = excluded.score, submitted_at = excluded.submitted_at")
        .bind(1, MatchLedger::RankingBoard)
        .bind(2, player.text(0))
        .bind(3, static_cast<std::int64_t>(rating))
        .bind(4, now)
        .run();
}

} // namespace

void MatchLedger::link_games_player(Database& db, const std::string& uid,
                                    const std::string& games_player, std::int64_t now) {
    auto before = db.prepare("SELECT games_player FROM users WHERE uid = ?");
    before.bind(1, uid);
    if (!before.step()) {
        return;
    }
    if (!before.is_null(0) && before.text(0) != games_player) {
        db.prepare("DELETE FROM scores WHERE leaderboard_id = ? AND player_id = ?")
            .bind(1, RankingBoard)
            .bind(2, before.text(0))
            .run();
    }
    db.prepare("UPDATE users SET games_player = NULL WHERE games_player = ? AND uid <> ?")
        .bind(1, games_player)
        .bind(2, uid)
        .run();
    db.prepare("UPDATE users SET games_player = ? WHERE uid = ?")
        .bind(1, games_player)
        .bind(2, uid)
        .run();
    db.prepare("DELETE FROM scores WHERE leaderboard_id = ? AND player_id = ?")
        .bind(1, RankingBoard)
        .bind(2, games_player)
        .run();
    JsonTree tree(db);
    const Json record = stored_record(tree, uid);
    const auto played = static_cast<std::int64_t>(record["Wins"].get<std::int32_t>()) +
                        record["Loses"].get<std::int32_t>() + record["Draws"].get<std::int32_t>();
    if (played > 0) {
        rank(db, uid, record["RankPoints"].get<std::int32_t>(), now);
    }
}

bool MatchLedger::record(const rooms::MatchResult& result) {
    if (result.match_id.empty() || result.winner.empty() || result.winner == result.loser) {
        return false;
    }
    auto lock = db_.lock();
    Transaction tx(db_);
    db_.prepare("INSERT INTO matches(match_id, ended_at, board_size, how, winner, loser) "
                "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(match_id) DO NOTHING")
        .bind(1, result.match_id)
        .bind(2, clock_())
        .bind(3, static_cast<std::int64_t>(result.board_size))
        .bind(4, rooms::match_end_name(result.end))
        .bind(5, result.winner)
        .bind(6, result.loser)
        .run();
    if (db_.changes() == 0) {
        return false; // counted before: the transaction rolls back
    }
    JsonTree tree(db_);
    Json winner = stored_record(tree, result.winner);
    Json loser = stored_record(tree, result.loser);
    if (result.draw()) {
        add(winner, "Draws", 1);
        add(loser, "Draws", 1);
    } else {
        const auto rated = protocol::EloRating::after_match(winner["RankPoints"].get<int>(),
                                                            loser["RankPoints"].get<int>());
        winner["RankPoints"] = rated.winner;
        loser["RankPoints"] = rated.loser;
        add(winner, "Wins", 1);
        add(loser, "Loses", 1);
        add(loser, "Lives", -1);
    }
    tree.write(record_path(result.winner), winner);
    tree.write(record_path(result.loser), loser);
    rank(db_, result.winner, winner["RankPoints"].get<std::int32_t>(), clock_());
    rank(db_, result.loser, loser["RankPoints"].get<std::int32_t>(), clock_());
    tx.commit();
    return true;
}

} // namespace server
