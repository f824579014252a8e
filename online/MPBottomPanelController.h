#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace online {

// The bottom bar: the player's lives, with the heart pulsing without end.
class MPBottomPanelController final : public engine::Component {
public:
    engine::Text* lives = nullptr;
    engine::GameObject* livesImage = nullptr;

    void update() override;

private:
    float phase_ = 0.0F;
};

} // namespace online
