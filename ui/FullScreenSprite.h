#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace ui {

// A background sprite at the world origin. It works out the size of the camera's view but
// keeps its own scale, which the clouds read.
class FullScreenSprite : public engine::Component {
public:
    float orthographic_size = 5.0F;
    engine::Vec2 view_size;

    void awake() override;
};

} // namespace ui
