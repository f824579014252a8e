#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Switches its object's animation controller off after a delay, on request.
class HandleAnimator : public engine::Component {
public:
    float delayInSec = 0.5F;

    void TurnOffAnimatorAfter(float sec);
    void TurnOffAnimator() {}
};

} // namespace ui
