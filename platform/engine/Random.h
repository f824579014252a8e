#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The shared random generator. Integer draws are uniform in [min, max); seeding makes a run
// repeatable (tests, replays, the script driver's --seed).
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    int range(int min, int max);
    float range(float min, float max);
    float value();

private:
    std::mt19937_64 engine_;
};

class Random {
public:
    static int range(int min, int max);
    static float range(float min, float max);
    static float value();
    static void seed(std::uint64_t seed);
};

} // namespace engine
