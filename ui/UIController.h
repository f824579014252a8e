#pragma once

#include "platform/engine/MonoSingleton.h"
#include "ui/UIDatabase.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace ui {

class UIParent;

// The popup finder: shows a popup by identifier, making its instance under the scene's first
// canvas the first time and showing that same instance again afterwards. It lives for the
// whole run; the instances go with their scene (and are made again in the next one).
class UIController : public engine::MonoSingleton<UIController> {
public:
    static const char* singleton_name() { return "UIController"; }

    engine::GameObject* ParentCanvas = nullptr;
    ui::UIDatabase UIDatabase;
    // The instances made so far, in the order they were made.
    std::vector<UIParent*> currentUI;

    // Shows the popup with that identifier; nothing (with a warning) when no template has it.
    UIParent* FindAndShowPopUp(const std::string& popUpId, bool isOnTop);
    // Shows the instance of `popUp` (made under `parent`, or the scene's first canvas, when
    // there is none yet); `isOnTop` moves it to the first place among its siblings.
    UIParent* InitPopUp(const PopUpTemplate& popUp, bool isOnTop,
                        engine::GameObject* parent = nullptr);
    // Drops an instance that is being destroyed.
    void forget(UIParent* popup);
};

} // namespace ui
