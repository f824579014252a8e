#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// Scales its object uniformly after another object's width: width / 100 x multipler.
class UI_elements_scaler : public engine::Component {
public:
    engine::GameObject* Copy_from = nullptr;
    float multipler = 1.0F;
    void start() override;
};

} // namespace ui
