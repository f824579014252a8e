/*
 * Brings up the social service, or just activates the app when the service is already initialized,
 * and switches game time off and on with the game's visibility.
 */
#include "services/FacebookInitManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/Services.h"
#include "platform/services/Social.h"

namespace game_services {

void FacebookInitManager::awake() {
    auto* social = services::Services::social();
    if (!social) {
        return; // no social service wired: the game goes on without it
    }
    if (social->is_initialized()) {
        social->activate_app();
        return;
    }
    // Activation is left to InitCallback here, because the service is not initialized yet at this
    // point.
    social->init(&FacebookInitManager::InitCallback, &FacebookInitManager::OnHideUnity);
}

void FacebookInitManager::InitCallback() {
    // The service is looked up again, as a static callback has no object to carry the pointer.
    auto* social = services::Services::social();
    if (social && social->is_initialized()) {
        social->activate_app();
    } else {
        engine::Log::warning("Failed to Initialize the Facebook SDK");
    }
}

void FacebookInitManager::OnHideUnity(bool game_shown) {
    engine::Time::set_time_scale(game_shown ? 1.0 : 0.0);
}

} // namespace game_services
