/*
 * Looks a popup up by name, first under the finder object cached on enable and then by path in the
 * scene, and opens its panel. A missing popup is logged and answered with false.
 */
#include "startup/BaseObject.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Panel.h"

namespace startup {

void BaseObject::on_enable() {
    _UIController = engine::SceneManager::find("UIController");
}

bool BaseObject::show_popup(const std::string& name) {
    engine::GameObject* popup = _UIController ? _UIController->find(name) : nullptr;
    if (!popup) {
        popup = engine::SceneManager::find_path(name);
    }
    if (!popup) {
        engine::Log::warning("no popup \"" + name + "\" to show");
        return false;
    }
    engine::show_panel(popup);
    return true;
}

} // namespace startup
