#pragma once

#include "platform/engine/Vec2.h"

#include <string>

namespace engine {

class GameObject;

// Presses as a finger makes them. A press reaches a button or toggle only when its object is
// active, the widget is enabled and interactable, every canvas above it is enabled, the scene's
// input dispatcher is on, and no active input blocker is drawn over it.
class Input {
public:
    // Presses the widget on `target`; false (with the reason) when nothing reacted.
    static bool tap(GameObject& target, std::string* why_not = nullptr);

    // The pointer (a finger or the mouse's main button) in screen pixels. It is the one path
    // of every press, from the window and from scripts alike: going down hit-tests the widget
    // under it (what is drawn on top there), moving drags a slider it went down on, and coming
    // up over the widget it went down on presses that widget as `tap` does. Gestures such as
    // swipes read it too; a press or release reported between frames is seen by the next
    // frame's updates.
    static void pointer_down(Vec2 position);
    static void pointer_move(Vec2 position);
    // True when the release pressed a widget (`why_not` tells why it did not).
    static bool pointer_up(Vec2 position, std::string* why_not = nullptr);
    static bool pointer_up();
    // The widget the held pointer went down on, or nullptr (also once it was destroyed).
    static GameObject* pressed();
    // True during the frame in which the pointer went down (or up).
    static bool get_pointer_down();
    static bool get_pointer_up();
    // True while the pointer is held.
    static bool get_pointer();
    static Vec2 pointer_position();

    // The back key (Escape in the window, the system back of a phone): it presses the back
    // button of what is on top, the last drawn button tagged `back_tag` that a finger could
    // press where it is; true when one reacted. The next frame's updates also see it.
    static bool back_key();
    static bool get_back_down();
    // The tag of the buttons that close a panel or go back a screen.
    static constexpr const char* back_tag = "Back";

private:
    // The checks and delivery of a press; a pointer's hit test already found what is on top,
    // so only `tap` checks for blockers by drawing order.
    static bool press(GameObject& target, std::string* why_not, bool check_cover);
};

} // namespace engine
