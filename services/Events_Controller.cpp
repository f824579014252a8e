/*
 * Sends one event name to two services in turn within a single try block, so a standard exception
 * from the first skips the second and reaches the log, not the caller.
 */
#include "services/Events_Controller.h"

#include "platform/engine/Log.h"
#include "platform/services/Services.h"

namespace game_services {

void Events_Controller::add_event(const std::string& event_name) {
    try {
        services::Services::analytics().log_event(event_name);
        services::Services::game_analytics().design_event(event_name);
        engine::Log::info("ADD NEW EVENTS : " + event_name);
    } catch (const std::exception& e) {
        engine::Log::info(std::string("ADD EVENT ERROR: ") + e.what());
    }
}

} // namespace game_services
