#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// Dims the board behind the end panels and the sound options: while any of the four panels is
// active, its sprite renderer and image turn black with alpha `darken` (0..255), otherwise clear.
class DarkenBoard : public engine::Component {
public:
    float darken = 255.0F;
    engine::GameObject* win = nullptr;
    engine::GameObject* lose = nullptr;
    engine::GameObject* draw = nullptr;
    engine::GameObject* soundOptions = nullptr;

    void update() override;
};

} // namespace ui
