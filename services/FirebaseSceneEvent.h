#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace game_services {

// Reports the screen it sits in to the first analytics service whenever it is enabled, with
// `ScreenName` (set in the scene) as both the screen's name and its class.
class FirebaseSceneEvent : public engine::Component {
public:
    std::string ScreenName;

    void on_enable() override;

    // The scene's own report: an object "screen_event" in the scene being built, naming it.
    static FirebaseSceneEvent& place(const std::string& screen);
};

} // namespace game_services
