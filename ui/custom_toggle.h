#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace ui {

// A switch's picture: its image shows `ON` while its toggle is on and `OFF` while it is off.
class custom_toggle : public engine::Component {
public:
    std::string ON = "switch_on";
    std::string OFF = "switch_off";

    void start() override;
    void switch_VALUE();
};

} // namespace ui
