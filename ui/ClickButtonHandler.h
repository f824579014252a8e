#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace ui {

// The press effect of a button: it shrinks to half the scale it had when it started and comes
// back to that scale 0.1 s later.
class ClickButtonHandler : public engine::Component {
public:
    void start() override;
    void pressed();

private:
    engine::Vec2 start_scale_{1.0F, 1.0F};
    bool started_ = false;
};

} // namespace ui
