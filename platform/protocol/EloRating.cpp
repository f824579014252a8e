#include "platform/protocol/EloRating.h"

#include <cmath>

namespace protocol {

float EloRating::probability(float r1, float r2) {
    // The power is taken in double precision and brought back to single, as every peer does.
    const auto power = static_cast<float>(std::pow(10.0, static_cast<double>((r1 - r2) / 400.0F)));
    return 1.0F / (power + 1.0F);
}

EloResult EloRating::after_match(int winnerRating, int loserRating, int k) {
    const auto winner = static_cast<float>(winnerRating);
    const auto loser = static_cast<float>(loserRating);
    const auto factor = static_cast<float>(k);
    const float expected_winner = probability(loser, winner);
    const float expected_loser = probability(winner, loser);
    return {static_cast<int>(std::ceil(winner + (1.0F - expected_winner) * factor)),
            static_cast<int>(std::ceil(loser + (0.0F - expected_loser) * factor))};
}

} // namespace protocol
