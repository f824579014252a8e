#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

#include <functional>

namespace engine {
class Animation;
class Button;
class GameObject;
} // namespace engine

namespace online {

class MultiplayerButton;

// The online board-size choice in the menu: stores the chosen size and moves to the
// connecting screen. While enabled it keeps the menu's online button in step with the remote
// switch for online play, each time the remote values are applied.
class MPLevelSelect final : public engine::Component {
public:
    static constexpr double leave_delay = 0.8;

    engine::Button* mode3 = nullptr;
    engine::Button* mode6 = nullptr;
    engine::Button* mode9 = nullptr;
    engine::Button* mode11 = nullptr;
    MultiplayerButton* multiplayer_button = nullptr;
    engine::GameObject* panel = nullptr;          // the size buttons and the way back
    engine::Animation* FadeInAnimation = nullptr; // clips "start" and "end"
    // The menu's remote-configuration-complete event (the menu sets it when it builds this).
    engine::Event* remote_config_complete = nullptr;

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    void CheckButton();
    // A size button: 3, 6, 9 or 11.
    void ChooseBoard(int size);

private:
    int token_ = 0;
    bool leaving_ = false;
};

// Builds the menu's online board-size panel "mp_level_ui" on `canvas` (inactive), its size
// buttons "mode3" ... "mode11" and its way back, which runs `back`.
MPLevelSelect& build_level_select(engine::GameObject* canvas, std::function<void()> back);

} // namespace online
