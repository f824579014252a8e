#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace online {

// A busy indicator that turns at a steady speed.
class Spinner final : public engine::Component {
public:
    engine::GameObject* rT = nullptr;
    float rotateSpeed = 200.0F; // degrees a second

    void update() override;
};

} // namespace online
