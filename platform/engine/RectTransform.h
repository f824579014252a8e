#pragma once

#include "platform/engine/Vec2.h"

namespace engine {

// The 2D placement of an object relative to its parent: the rectangle's centre position, its
// size, a uniform-or-not scale and a rotation in degrees. Anchors and pivot are kept for
// layout code; the drawing backends place a rectangle at position with its pivot.
struct RectTransform {
    Vec2 position;
    Vec2 size{100.0F, 100.0F};
    Vec2 scale{1.0F, 1.0F};
    float rotation = 0.0F;
    Vec2 anchor_min{0.5F, 0.5F};
    Vec2 anchor_max{0.5F, 0.5F};
    Vec2 pivot{0.5F, 0.5F};
};

} // namespace engine
