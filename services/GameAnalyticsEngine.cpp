/*
 * Passes the component's start straight on to the game analytics service's initialize.
 */
#include "services/GameAnalyticsEngine.h"

#include "platform/services/Services.h"

namespace game_services {

void GameAnalyticsEngine::start() {
    services::Services::game_analytics().initialize();
}

} // namespace game_services
