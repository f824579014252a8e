#include "services/FirebaseSceneEvent.h"

#include "platform/services/Services.h"

namespace game_services {

void FirebaseSceneEvent::on_enable() {
    services::Services::analytics().set_current_screen(ScreenName, ScreenName);
}

} // namespace game_services
