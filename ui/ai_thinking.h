#pragma once

#include "platform/engine/Component.h"

namespace match {
class Game_Engine;
}

namespace ui {

// Shows the computer-thinking indicator (its object tagged "aithink") while the computer is
// to move, and hides it otherwise.
class ai_thinking : public engine::Component {
public:
    match::Game_Engine* GE = nullptr;
    engine::GameObject* indicator = nullptr;

    void update() override;
};

} // namespace ui
