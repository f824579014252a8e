#pragma once

#include "platform/engine/Component.h"

namespace ui {

// A creature swimming about the background: it wanders with a random heading and speed,
// sometimes dawdles for a second, and turns back when it swims beyond the screen's edges.
// Positions are canvas units; speeds are canvas units per frame (per_frame_scale world units).
class fish : public engine::Component {
public:
    float min_speed = 0.1F;
    float max_speed = 0.5F;
    float time_to_change_direction = 4.0F;
    // Canvas units per world unit: the speeds above are in world units.
    float per_frame_scale = 100.0F;

    float speed = 0.0F;
    float target_speed = 0.0F;
    float heading = 0.0F;
    bool turning_back = false;

    void start() override;
    void update() override;

private:
    engine::Routine wander();
    engine::Routine dawdle();
};

} // namespace ui
