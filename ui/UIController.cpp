/*
 * Turns a popup identifier into a live instance: the template is looked up in the database, then
 * an instance with the same identifier is reused or a new one is made from the prefab. The list of
 * instances holds plain pointers, so a popup has to be taken out through forget when it is
 * destroyed, or the next lookup would read freed memory.
 */
#include "ui/UIController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "ui/UIParent.h"

#include <algorithm>
#include <fmt/format.h>

namespace ui {

namespace {

engine::GameObject* first_canvas() {
    auto* canvas = engine::SceneManager::find_object_of_type<engine::Canvas>();
    return canvas ? &canvas->game_object() : nullptr;
}

} // namespace

void UIDatabase::add(PopUpTemplate popup) {
    // Removing the old entry first keeps identifiers unique, so adding one again replaces its
    // template.
    std::erase_if(UI, [&](const PopUpTemplate& t) { return t.id == popup.id; });
    UI.push_back(std::move(popup));
}

UIParent* UIController::FindAndShowPopUp(const std::string& popUpId, bool isOnTop) {
    auto it = std::find_if(UIDatabase.UI.begin(), UIDatabase.UI.end(),
                           [&](const PopUpTemplate& t) { return t.id == popUpId; });
    if (it == UIDatabase.UI.end()) {
        engine::Log::warning(fmt::format("There is no Pop with id {0}", popUpId));
        return nullptr;
    }
    return InitPopUp(*it, isOnTop, first_canvas());
}

UIParent* UIController::InitPopUp(const PopUpTemplate& popUp, bool isOnTop,
                                  engine::GameObject* parent) {
    ParentCanvas = parent ? parent : first_canvas();
    UIParent* instance = nullptr;
    for (UIParent* shown : currentUI) {
        if (shown->id == popUp.id) {
            instance = shown;
        }
    }
    if (instance) {
        instance->Show();
    } else {
        // Reached only when no listed instance has this identifier; a reused one stays under its
        // earlier parent.
        engine::GameObject* made = popUp.prefab.instantiate(ParentCanvas);
        instance = made->get_component<UIParent>();
        if (!instance) {
            engine::Log::warning("The popup template " + popUp.id + " makes no popup");
            // Without a UIParent the new object could not be listed or found again, so it is
            // destroyed.
            engine::GameObject::destroy(made);
            return nullptr;
        }
        // The search above compares this identifier, so it is set before the instance is listed.
        instance->id = popUp.id;
        currentUI.push_back(instance);
    }
    if (isOnTop) {
        instance->game_object().set_as_first_sibling();
    }
    return instance;
}

void UIController::forget(UIParent* popup) {
    std::erase(currentUI, popup);
}

} // namespace ui
