/*
 * The arithmetic is left to protocol::EloRating, and its result is only repacked here into
 * RankPointsResult, the winner's new rating first.
 */
#include "online/MPRating.h"

#include "platform/protocol/EloRating.h"

namespace online {

float MPRating::GetProbability(float r1, float r2) {
    return protocol::EloRating::probability(r1, r2);
}

RankPointsResult MPRating::CalculateRankPoints(int winnerRating, int loserRating, int k) {
    const auto after = protocol::EloRating::after_match(winnerRating, loserRating, k);
    return {after.winner, after.loser};
}

} // namespace online
