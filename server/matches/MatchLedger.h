#pragma once

#include "platform/protocol/MatchResult.h"
#include "server/Clock.h"
#include "server/matches/OnlineRecord.h"
#include "server/store/Database.h"

#include <cstdint>
#include <string>

namespace server {

// The online records the server keeps: "users/<uid>" with RankPoints, Lives, Wins, Loses and
// Draws (the game's own keys and order), written by the server alone from the results the
// relay decided. Each match is counted once whatever repeats its report: its id goes into the
// table of matches in the same transaction as both records. The same transaction puts both
// accounts' new ratings on the online ranking (RankingBoard), the entry of each account's
// game-services player, whatever the rating was before: the ranking is the current one.
class MatchLedger {
public:
    // A new online player's record.
    static constexpr std::int64_t NewRating = OnlineRecord::NewRating;
    static constexpr std::int64_t NewLives = OnlineRecord::NewLives;
    // The leaderboard only the server writes.
    static constexpr const char* RankingBoard = "leaderboard.Multiplayer";

    MatchLedger(Database& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

    // Counts the result in both records: the Elo ratings from the ratings the server holds, a
    // win and a loss (and a life less for the loser, never below 0, with the time it was lost,
    // from which the refill counts) or a draw each; lives refilled since are counted first. False,
    // with nothing changed, when the match was counted before or names one account twice.
    // Throws StorageError when the database fails (nothing is then counted).
    bool record(const rooms::MatchResult& result);

    // Makes `games_player` the account's player on the ranking (a device signed in to both):
    // the entry of the account's previous player goes, and this player's entry becomes the
    // account's rating as the server holds it, once a match was counted for it. The caller holds
    // the database lock and a transaction.
    static void link_games_player(Database& db, const std::string& uid,
                                  const std::string& games_player, std::int64_t now);

private:
    Database& db_;
    Clock clock_;
};

} // namespace server
