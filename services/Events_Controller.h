#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace game_services {

// A button target that reports a tap to both analytics services: a named event and a design
// event, both called `event_name`. A failing send is logged and the caller goes on.
class Events_Controller : public engine::Component {
public:
    void add_event(const std::string& event_name);
};

} // namespace game_services
