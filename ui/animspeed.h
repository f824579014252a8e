#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Keeps its object's animation controller at `animationSpeed`.
class animspeed : public engine::Component {
public:
    float animationSpeed = 3.0F;
    void update() override;
};

} // namespace ui
