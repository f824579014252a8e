#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Scales its object by the board scene it is in: larger on the 3x3 screen.
class scalesquare : public engine::Component {
public:
    void update() override;
};

} // namespace ui
