#pragma once

namespace protocol {

// The two ratings after a rated match.
struct EloResult {
    int winner = 0;
    int loser = 0;
    friend bool operator==(const EloResult&, const EloResult&) = default;
};

// The Elo rule of the online match, in single precision as the peers compute it: the server
// that keeps the records and every peer that shows a result get the same figures from the same
// ratings.
struct EloRating {
    static constexpr int K = 50;
    // Expected score of a player rated r2 against one rated r1: 1 / (10^((r1 - r2) / 400) + 1).
    static float probability(float r1, float r2);
    // Both results are rounded up: the winner's gain up, the loser's loss down in size.
    static EloResult after_match(int winnerRating, int loserRating, int k = K);
};

} // namespace protocol
