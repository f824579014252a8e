#pragma once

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
};

} // namespace engine
