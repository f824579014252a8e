#pragma once

#include "platform/engine/Component.h"
#include "ui/Listening.h"

#include <functional>

namespace engine {
class GameObject;
}
namespace match {
class Game_Engine;
}

namespace ui {

// The match's undo button, in its slot of the top bar: "UNDO N" while undos are left, and in
// its place the refill button ("+1 UNDO", a rewarded video) once none is. A refill with no
// video ready says "No video right now" at once.
class undo_button : public engine::Component {
public:
    match::Game_Engine* GE = nullptr;
    // The screen's click, played by a press on the refill button.
    std::function<void()> click;

    // Takes the skin's two buttons (they are put in again at every skin change).
    void wear(engine::GameObject* undo, engine::GameObject* refill);

    void start() override;
    void update() override;
    void on_destroy() override;

private:
    void on_undo_spent();
    void show_undo_count();
    void refill();

    engine::GameObject* undo_ = nullptr;
    engine::GameObject* refill_ = nullptr;
    Listening listening_;
};

} // namespace ui
