#pragma once

#include "platform/engine/Component.h"

namespace game_services {

// Asks the push-messaging service for the device's instance token. No operation of the game
// calls it; when the token arrives only its receipt is logged, never its value, and a failed
// request is ignored. The answer touches no game state.
class FirebaseInstanceToken : public engine::Component {
public:
    void GetToken();
};

} // namespace game_services
