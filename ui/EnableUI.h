#pragma once

#include "platform/engine/Component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace ui {

// Brings back objects that a scene starts with hidden: half a second after it starts, all of
// `objectsToEnable` are activated, unless every one of them already is.
class EnableUI : public engine::Component {
public:
    std::vector<engine::GameObject*> objectsToEnable;
    void start() override;
};

} // namespace ui
