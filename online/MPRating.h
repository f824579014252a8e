#pragma once

namespace online {

// The two ratings after a rated match.
struct RankPointsResult {
    int winner = 0;
    int loser = 0;
    friend bool operator==(const RankPointsResult&, const RankPointsResult&) = default;
};

// Elo ratings of the online match (protocol::EloRating, the rule the server keeps the records
// by): each peer works out its own new rating from the two seat ratings that entered the match,
// so both get the server's figures from the same inputs.
class MPRating {
public:
    static constexpr int K = 50; // protocol::EloRating::K

    // Expected score of a player rated r2 against one rated r1: 1 / (10^((r1 - r2) / 400) + 1).
    static float GetProbability(float r1, float r2);

    // Both results are rounded up: the winner's gain up, the loser's loss down in size.
    static RankPointsResult CalculateRankPoints(int winnerRating, int loserRating, int k = K);
};

} // namespace online
