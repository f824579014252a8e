#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace online {

// The menu's button for online play: interactive, with its effects shown, only while the
// remote switch for online play is on.
class MultiplayerButton final : public engine::Component {
public:
    engine::GameObject* Effects = nullptr;
    engine::Button* Button = nullptr;

    // Connects to the rooms service (the launcher starts the connection once).
    void Connect();
    void SetActive(bool isActive);
};

} // namespace online
