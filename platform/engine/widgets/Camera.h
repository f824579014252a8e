#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

// The scene's camera: background colour and whether high-dynamic-range rendering is on
// (the emissive win line glows with it).
class Camera : public Component {
public:
    bool allow_hdr = false;
    Color background{0.95F, 0.95F, 0.95F, 1.0F};
};

} // namespace engine
