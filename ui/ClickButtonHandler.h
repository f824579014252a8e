#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

#include <memory>

namespace ui {

// The press effect of a button: it shrinks to half the scale it had when it started and comes
// back to that scale 0.1 s later.
class ClickButtonHandler : public engine::Component {
public:
    ~ClickButtonHandler() override;
    void start() override;
    void pressed();

private:
    engine::Vec2 start_scale_{1.0F, 1.0F};
    bool started_ = false;
    // A press may end the scene before this handler's turn comes; the listener checks this.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace ui
