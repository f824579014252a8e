/*
 * Sends the screen name to analytics on each enable; place builds an object carrying this
 * component and fills in the name after adding it.
 */
#include "services/FirebaseSceneEvent.h"

#include "platform/engine/GameObject.h"
#include "platform/services/Services.h"

namespace game_services {

void FirebaseSceneEvent::on_enable() {
    services::Services::analytics().set_current_screen(ScreenName, ScreenName);
}

FirebaseSceneEvent& FirebaseSceneEvent::place(const std::string& screen) {
    auto& event = engine::GameObject::create("screen_event")->add_component<FirebaseSceneEvent>();
    event.ScreenName = screen;
    return event;
}

} // namespace game_services
