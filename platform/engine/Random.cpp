/*
 * Draws numbers from a seeded generator. The static Random calls forward to the current Engine's
 * RandomSource, so their callers share one sequence and an extra draw anywhere shifts the later
 * ones.
 */
#include "platform/engine/Random.h"

#include "platform/engine/Engine.h"

namespace engine {

int RandomSource::range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The distribution includes both ends, hence max - 1: range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

float RandomSource::range(float min, float max) {
    if (max <= min) {
        return min;
    }
    return std::uniform_real_distribution<float>(min, max)(engine_);
}

float RandomSource::value() {
    return std::uniform_real_distribution<float>(0.0F, 1.0F)(engine_);
}

int Random::range(int min, int max) {
    return Engine::current().random().range(min, max);
}
float Random::range(float min, float max) {
    return Engine::current().random().range(min, max);
}
float Random::value() {
    return Engine::current().random().value();
}
void Random::seed(std::uint64_t seed) {
    Engine::current().random().seed(seed);
}

} // namespace engine
