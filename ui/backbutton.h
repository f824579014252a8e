#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// On the second app start (counted by ShowRateSecondRun) clears the way for the screen's
// second-run prompt: it hides the main menu and its sound button, once.
class backbutton : public engine::Component {
public:
    engine::GameObject* mainmenu = nullptr;
    engine::GameObject* buttonSoundMenu = nullptr;

    void start() override;
};

} // namespace ui
