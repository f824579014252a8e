#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// A background cloud drifting to the right until it reaches the end point (the object tagged
// "EndPointForCloud"), where it goes.
class Cloud : public engine::Component {
public:
    float min_speed = 1.0F;
    float max_speed = 2.0F;
    // The background's width scale slows clouds on a wide background.
    float background_scale_x = 0.0F;
    // Canvas units per world unit.
    float units = 100.0F;
    engine::GameObject* end_point = nullptr;

    void start() override;
    void fixed_update() override;
};

} // namespace ui
