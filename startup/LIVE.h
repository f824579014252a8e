#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace startup {

// The hand-over in "Main": when its scene starts it loads "MenuScene" in the background and
// lets it in 2.5 seconds later.
class LIVE : public engine::Component {
public:
    static constexpr double menu_delay = 2.5;

    void start() override;

private:
    engine::Routine go_to_menu();
};

} // namespace startup
