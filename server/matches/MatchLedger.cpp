/*
 * Books the result of a finished match in the database and keeps the ranking in step with it. The
 * row in matches decides whether a result is new; if it is, both players' records are changed and
 * their ratings copied to the ranking, all in one transaction. Linking an account to another games
 * player moves its ranking row by the same helper, so a row in scores follows the rating in the
 * account's record. Linking opens no transaction of its own.
 */
#include "server/matches/MatchLedger.h"

#include "platform/protocol/EloRating.h"
#include "platform/protocol/LivesRefill.h"
#include "server/matches/OnlineRecord.h"
#include "server/tree/JsonTree.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

using Json = nlohmann::ordered_json;

// The account's place on the ranking: its current rating under its game-services player. An
// account that no device signed in to the game services has no profile to show there.
void rank(Database& db, const std::string& uid, std::int32_t rating, std::int64_t now) {
    auto player = db.prepare("SELECT games_player FROM users WHERE uid = ?");
    player.bind(1, uid);
    if (!player.step() || player.is_null(0) || player.text(0).empty()) {
        return;
    }
    // The score is replaced even by a lower one: a player falling from 1200 to 1180 is listed with
    // 1180.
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
    // The row is keyed by player, not account, so the old player's row would otherwise stay on the
    // ranking with no account to update it.
    if (!before.is_null(0) && before.text(0) != games_player) {
        db.prepare("DELETE FROM scores WHERE leaderboard_id = ? AND player_id = ?")
            .bind(1, RankingBoard)
            .bind(2, before.text(0))
            .run();
    }
    // Takes the player away from any other account, so that two accounts never write their ratings
    // to the same ranking row.
    db.prepare("UPDATE users SET games_player = NULL WHERE games_player = ? AND uid <> ?")
        .bind(1, games_player)
        .bind(2, uid)
        .run();
    db.prepare("UPDATE users SET games_player = ? WHERE uid = ?")
        .bind(1, games_player)
        .bind(2, uid)
        .run();
    // This row may hold the rating of the account that had the player before. It comes back below
    // only if this account has played: a single loss is enough, no matches leave it unlisted.
    db.prepare("DELETE FROM scores WHERE leaderboard_id = ? AND player_id = ?")
        .bind(1, RankingBoard)
        .bind(2, games_player)
        .run();
    JsonTree tree(db);
    const Json record = OnlineRecord::read(tree, uid);
    const auto played = static_cast<std::int64_t>(OnlineRecord::counter(record, "Wins")) +
                        OnlineRecord::counter(record, "Loses") +
                        OnlineRecord::counter(record, "Draws");
    if (played > 0) {
        rank(db, uid, OnlineRecord::counter(record, "RankPoints"), now);
    }
}

// True only when this call counted the result; a result without an id or a winner, or with one
// account on both sides, changes nothing.
bool MatchLedger::record(const rooms::MatchResult& result) {
    if (result.match_id.empty() || result.winner.empty() || result.winner == result.loser) {
        return false;
    }
    const auto now = clock_();
    auto lock = db_.lock();
    // Keyed by both records, as a change of the tree below either is: the game's own writes to
    // them wait for the result, and results of other players do not.
    Transaction tx(db_, Transaction::Keyed{{OnlineRecord::path(result.winner).text(),
                                            OnlineRecord::path(result.loser).text()}});
    // Inserting first makes the match id the guard against counting twice: a repeated report adds
    // no row and is turned away before either record is read.
    db_.prepare("INSERT INTO matches(match_id, ended_at, board_size, how, winner, loser) "
                "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(match_id) DO NOTHING")
        .bind(1, result.match_id)
        .bind(2, now)
        .bind(3, static_cast<std::int64_t>(result.board_size))
        .bind(4, rooms::match_end_name(result.end))
        .bind(5, result.winner)
        .bind(6, result.loser)
        .run();
    if (db_.changes() == 0) {
        return false; // counted before: the transaction rolls back
    }
    JsonTree tree(db_, true);
    Json winner = OnlineRecord::read(tree, result.winner);
    Json loser = OnlineRecord::read(tree, result.loser);
    // Lives refilled since the last loss are the players' before anything else is counted.
    winner["Lives"] = OnlineRecord::lives_now(winner, now);
    // This must come before the loss below, which takes one life and restarts the refill time. If
    // five lives are due by now, the loser is left with four, whatever older count was stored.
    loser["Lives"] = OnlineRecord::lives_now(loser, now);
    if (result.draw()) {
        OnlineRecord::add(winner, "Draws", 1);
        OnlineRecord::add(loser, "Draws", 1);
    } else {
        // Both new ratings come from the two old ones in one call, before either record is
        // changed.
        const auto rated =
            protocol::EloRating::after_match(OnlineRecord::counter(winner, "RankPoints"),
                                             OnlineRecord::counter(loser, "RankPoints"));
        winner["RankPoints"] = rated.winner;
        loser["RankPoints"] = rated.loser;
        OnlineRecord::add(winner, "Wins", 1);
        OnlineRecord::add(loser, "Loses", 1);
        OnlineRecord::add(loser, "Lives", -1);
        // The refill counts from here.
        loser[protocol::LivesRefill::LostAtKey] = now;
    }
    tree.write(OnlineRecord::path(result.winner), winner);
    tree.write(OnlineRecord::path(result.loser), loser);
    // A draw comes here too, with its ratings unchanged. Being inside the transaction, the ranking
    // and the records change together or not at all.
    rank(db_, result.winner, OnlineRecord::counter(winner, "RankPoints"), now);
    rank(db_, result.loser, OnlineRecord::counter(loser, "RankPoints"), now);
    tx.commit();
    return true;
}

} // namespace server
