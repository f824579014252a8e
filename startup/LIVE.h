#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace engine {
class Slider;
}

namespace startup {

// The hand-over in "Main": when its scene starts it loads "MenuScene" in the background and
// lets it in 2.5 seconds later; the loading bar, if any, fills over that time.
class LIVE : public engine::Component {
public:
    static constexpr double menu_delay = 2.5;
    engine::Slider* loading_slider = nullptr;

    void start() override;
    void update() override;

private:
    engine::Routine go_to_menu();
    double waited_ = 0.0;
};

} // namespace startup
