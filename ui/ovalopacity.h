#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Fades its object's image in from transparent to opaque over about a third of a second once
// enabled; without a sprite it stays transparent, and disabling makes it transparent again.
class ovalopacity : public engine::Component {
public:
    float duration = 0.33F;

    void on_enable() override;
    void update() override;
    void on_disable() override;

private:
    void set_alpha(float a);
    float elapsed_ = 0.0F;
};

} // namespace ui
