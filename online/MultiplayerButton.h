#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace online {

// The menu's button for online play: its effects are shown only while the remote switch for
// online play is on. While it is off a press says so (`Notice`) instead of connecting.
class MultiplayerButton final : public engine::Component {
public:
    static constexpr const char* switched_off_text = "Online play is switched off on this server";

    engine::GameObject* Effects = nullptr;
    engine::Button* Button = nullptr;
    engine::GameObject* Notice =
        nullptr; // a label with the clip "notice", reading switched_off_text

    // Connects to the rooms service (the launcher starts the connection once).
    void Connect();
    void SetActive(bool isActive);
    bool IsActive() const { return active_; }
    // What a press does while online play is switched off.
    void ShowSwitchedOff();

private:
    bool active_ = false;
};

} // namespace online
