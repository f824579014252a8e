#pragma once

#include <cstdint>

namespace engine {

// The engine's clock. Game time advances by the frame time times the time scale; during a
// physics step delta_time() reads the fixed step, as in fixed_update code it should.
struct TimeState {
    double time = 0.0;
    double unscaled_time = 0.0;
    double delta_time = 0.0;
    double fixed_delta_time = 0.02;
    double time_scale = 1.0;
    double fixed_accumulator = 0.0;
    std::uint64_t frame_count = 0;
    bool in_fixed_step = false;
};

class Time {
public:
    static double time();
    static double unscaled_time();
    static float delta_time();
    static float fixed_delta_time();
    static std::uint64_t frame_count();
    static double time_scale();
    static void set_time_scale(double scale);
};

} // namespace engine
