/*
 * Sets its object's scale from the active scene's name at each update: 2.4 on "3x3", 1.3 on the
 * larger boards named here, unchanged elsewhere.
 */
#include "ui/scalesquare.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace ui {

void scalesquare::update() {
    const std::string& scene = engine::SceneManager::active_scene().name();
    if (scene == "3x3") {
        game_object().rect().scale = {2.4F, 2.4F};
    } else if (scene == "6x6" || scene == "9x9" || scene == "11x11") {
        game_object().rect().scale = {1.3F, 1.3F};
    }
}

} // namespace ui
