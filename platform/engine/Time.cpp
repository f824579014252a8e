/*
 * Forwards each call to the clock of the current engine, so no time is stored here and callers in
 * and out of a fixed step share one TimeState.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace engine {

double Time::time() {
    return Engine::current().time().time;
}
double Time::unscaled_time() {
    return Engine::current().time().unscaled_time;
}
float Time::delta_time() {
    const TimeState& t = Engine::current().time();
    return static_cast<float>(t.in_fixed_step ? t.fixed_delta_time : t.delta_time);
}
float Time::fixed_delta_time() {
    return static_cast<float>(Engine::current().time().fixed_delta_time);
}
std::uint64_t Time::frame_count() {
    return Engine::current().time().frame_count;
}
double Time::time_scale() {
    return Engine::current().time().time_scale;
}
void Time::set_time_scale(double scale) {
    // A negative scale becomes 0, which halts game time instead of running it backwards.
    Engine::current().time().time_scale = scale < 0.0 ? 0.0 : scale;
}

} // namespace engine
