/*
 * Moves a cloud by a speed drawn anew at each physics step, so its pace wavers between the two
 * limits.
 */
#include "ui/Cloud.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "ui/decor_random.h"

namespace ui {

void Cloud::start() {
    end_point = engine::SceneManager::find_with_tag("EndPointForCloud");
}

void Cloud::fixed_update() {
    auto& r = game_object().rect();
    float v = decor_random().range(min_speed, max_speed);
    // At speed 1.5, background scale 0 and 100 units, this is 75 units a second; scale 0.5 halves
    // it.
    r.position.x += v * engine::Time::delta_time() * (1.0F - background_scale_x) * 0.5F * units;
    if (end_point && r.position.x >= end_point->rect().position.x) {
        engine::GameObject::destroy(&game_object());
    }
}

} // namespace ui
