#pragma once

#include "platform/engine/Component.h"

namespace engine {

// While active, catches every press on widgets drawn below it (before it in the hierarchy),
// except its own children.
class InputBlocker : public Component {};

// The scene's input dispatcher: while a scene has one and none is active and enabled, no press
// reaches any widget.
class EventSystem : public Component {};

// A drawing root; disabling it hides its subtree and stops presses on it.
class Canvas : public Component {
public:
    int sort_order = 0;
};

} // namespace engine
