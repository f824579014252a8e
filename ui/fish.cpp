/*
 * Moves a background creature with two endless routines and a per-frame update. The routines pick
 * a target speed and heading, while update eases the actual speed and rotation towards them. Past
 * the outer bounds, update overrides the heading and sets turning_back, which stops wander from
 * choosing a new course.
 */
#include "ui/fish.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Animator.h"
#include "ui/decor_random.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {
constexpr float canvas_w = 1080.0F;
constexpr float canvas_h = 1920.0F;

float lerp(float a, float b, float t) {
    // Clamping keeps a long frame from overshooting the target.
    t = std::clamp(t, 0.0F, 1.0F);
    return a + (b - a) * t;
}
} // namespace

void fish::start() {
    auto& r = game_object().rect();
    r.position = {static_cast<float>(decor_random().range(-static_cast<int>(canvas_w / 2),
                                                          static_cast<int>(canvas_w / 2))),
                  static_cast<float>(decor_random().range(-static_cast<int>(canvas_h / 2),
                                                          static_cast<int>(canvas_h / 2)))};
    int d = decor_random().range(70, 170);
    int e = decor_random().range(0, 50);
    int f = decor_random().range(0, 70);
    // Both sides share the base d, so the random extras vary the proportions only moderately.
    r.size = {static_cast<float>(d + e), static_cast<float>(d + f)};
    speed = target_speed = decor_random().range(min_speed, max_speed);
    heading = static_cast<float>(decor_random().range(0, 360));
    start_routine(wander());
    start_routine(dawdle());
}

engine::Routine fish::wander() {
    while (true) {
        co_await engine::wait_seconds(time_to_change_direction);
        if (!turning_back) {
            heading = static_cast<float>(decor_random().range(0, 360));
            target_speed = decor_random().range(min_speed, max_speed);
        }
    }
}

engine::Routine fish::dawdle() {
    while (true) {
        co_await engine::wait_seconds(1.0);
        if (decor_random().range(0, 20) == 5) {
            float before = target_speed;
            target_speed = 0.03F;
            co_await engine::wait_seconds(1.0);
            target_speed = before;
        }
    }
}

void fish::update() {
    float dt = engine::Time::delta_time();
    speed = lerp(speed, target_speed, dt);
    if (auto* animator = game_object().get_component<engine::Animator>()) {
        animator->speed = 100.0F * speed;
    }
    auto& r = game_object().rect();
    turning_back = true;
    // The limit is 1080 / 1.6 = 675, which is 135 units past the edge at 540. Heading 90 gives
    // -sin = -1, so the creature swims left, back towards the middle.
    if (r.position.x > canvas_w / 1.6F) {
        heading = 90.0F;
    } else if (r.position.x < -canvas_w / 1.6F) {
        heading = 270.0F;
    } else if (r.position.y < -canvas_h / 1.6F) {
        heading = 0.0F;
    } else if (r.position.y > canvas_h / 1.6F) {
        heading = 180.0F;
    } else {
        turning_back = false;
    }
    // At a frame time of 0.016 the fast rate gives 1.6, clamped to 1, so the rotation reaches the
    // heading at once; the slow rate closes about 0.5% of the gap.
    float turn_rate = turning_back ? 100.0F : 0.3F;
    // Forward is the object's own up direction.
    float radians = r.rotation * std::numbers::pi_v<float> / 180.0F;
    // Not multiplied by dt: speed 0.5 moves 50 canvas units per update.
    float step = speed * per_frame_scale;
    r.position = r.position + engine::Vec2{-std::sin(radians) * step, std::cos(radians) * step};
    r.rotation = lerp(r.rotation, heading, dt * turn_rate);
}

} // namespace ui
