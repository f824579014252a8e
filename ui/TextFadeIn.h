#pragma once

#include "platform/engine/Component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace ui {

// Fades the labels of the active objects in `wins` in over one second once enabled.
class TextFadeIn : public engine::Component {
public:
    std::vector<engine::GameObject*> wins;

    void on_enable() override;

private:
    engine::Routine fade();
};

} // namespace ui
