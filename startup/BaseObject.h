#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace engine {
class GameObject;
}

namespace startup {

// A start-up component that shows popups: it finds the scene's popup finder (the object
// named "UIController") whenever it is enabled.
class BaseObject : public engine::Component {
public:
    engine::GameObject* _UIController = nullptr;

    void on_enable() override;
    // Shows the popup of that name under the popup finder (or anywhere in the scene).
    bool show_popup(const std::string& name);
};

} // namespace startup
