#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Tightens a vertical layout on long screens: at an aspect ratio (width / height) of 0.5 or
// less its spacing becomes 70.
class AspectSpacing : public engine::Component {
public:
    void start() override;
};

} // namespace ui
