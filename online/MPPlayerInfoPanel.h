#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace online {

// The board-size badge of the match screen.
class MPPlayerInfoPanel final : public engine::Component {
public:
    engine::GameObject* Grid3 = nullptr;
    engine::GameObject* Grid6 = nullptr;
    engine::GameObject* Grid9 = nullptr;
    engine::GameObject* Grid11 = nullptr;

    void start() override;
};

} // namespace online
