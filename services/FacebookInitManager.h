#pragma once

#include "platform/engine/Component.h"

namespace game_services {

// Starts the social service when it wakes and reports the app's activation to it. While the
// service's own screens cover the game (its visibility callback says the game is hidden) the
// game's time stands still; it runs again when they are gone.
class FacebookInitManager : public engine::Component {
public:
    void awake() override;

    static void InitCallback();
    static void OnHideUnity(bool game_shown);
};

} // namespace game_services
