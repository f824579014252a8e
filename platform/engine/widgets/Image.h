#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Picture.h"
#include "platform/engine/Vec2.h"

#include <string>

namespace engine {

// A drawn rectangle: a colour and a sprite name that the backend draws (procedurally, from the
// skin); fill_amount cuts it for bars. An image given a picture shows the picture, stretched
// over its rectangle and tinted by its colour (white leaves it as it is), instead.
class Image : public Component {
public:
    Color color;
    std::string sprite;
    PicturePtr picture;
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
