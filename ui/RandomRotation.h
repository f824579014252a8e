#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Turns its object at start: any whole angle for round things, a quarter turn otherwise.
class RandomRotation : public engine::Component {
public:
    bool IsCircle = false;
    void start() override;
};

} // namespace ui
