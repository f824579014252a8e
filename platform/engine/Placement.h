#pragma once

#include "platform/engine/Vec2.h"

#include <functional>

namespace engine {

class GameObject;

// The reference canvas: 1080 x 1920 units, origin at the centre, y up.
inline constexpr float canvas_width = 1080.0F;
inline constexpr float canvas_height = 1920.0F;

// Where an object is on the reference canvas, with the scale, rotation and opacity it inherits
// from its parents and their animations. Drawing and the hit test of presses both read it, so
// a press lands on what the player sees.
struct Placement {
    Vec2 position;
    Vec2 scale{1.0F, 1.0F};
    float rotation = 0.0F; // degrees, counter-clockwise
    float alpha = 1.0F;
    Vec2 size;
    bool animated = false; // under a playing clip that changes its size

    // The rectangle on screen, as the scale leaves it (rotation is ignored).
    Vec2 extent() const;
    bool contains(Vec2 canvas_point) const;
};

// A vector turned counter-clockwise by `degrees`.
Vec2 rotate(Vec2 v, float degrees);

// An object's placement below its parent's, before its own clips.
Placement child_placement(const GameObject& object, const Placement& parent);
// What the object's playing (or last played) panel clip does to it.
void apply_animation(const GameObject& object, Placement& placement);
// The canvas position of an object, without animations (for tests and tools).
Placement placement_of(const GameObject& object);

// Visits every shown object of the scenes in drawing order (roots of higher canvas sort order
// last, parents before children), skipping inactive, destroyed, hidden, shrunk and faded-out
// subtrees. `descend` may stop the walk below an object by returning false.
using PlacedVisitor = std::function<bool(GameObject&, const Placement&)>;
void walk_shown(const PlacedVisitor& visit);
// The same walk over one object (placed below `parent`) and its subtree.
void walk_shown_from(GameObject& object, const Placement& parent, const PlacedVisitor& visit);

} // namespace engine
