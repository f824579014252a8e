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

    // The pointer (a finger or the mouse's main button) in screen pixels, for gestures such as
    // swipes. A backend reports presses, moves and releases as they happen; a press or release
    // reported between frames is seen by the next frame's updates.
    static void pointer_down(Vec2 position);
    static void pointer_move(Vec2 position);
    static void pointer_up();
    // True during the frame in which the pointer went down (or up).
    static bool get_pointer_down();
    static bool get_pointer_up();
    // True while the pointer is held.
    static bool get_pointer();
    static Vec2 pointer_position();
};

} // namespace engine
