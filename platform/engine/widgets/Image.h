#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

#include <string>

namespace engine {

// A drawn rectangle: a colour and a sprite name that the backend draws (procedurally, from the
// skin); fill_amount cuts it for bars.
class Image : public Component {
public:
    Color color;
    std::string sprite;
    float fill_amount = 1.0F;
    bool raycast_target = true;
};

// The same for world-space sprites.
class SpriteRenderer : public Component {
public:
    Color color;
    std::string sprite;
};

} // namespace engine
