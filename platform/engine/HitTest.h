#pragma once

#include "platform/engine/Placement.h"
#include "platform/engine/Vec2.h"

#include <optional>

namespace engine {

class GameObject;

// The topmost pressable widget (button, toggle or slider) drawn under a point of the reference
// canvas, or nullptr when nothing pressable is there or an enabled input blocker is drawn over
// it. It is the one hit test of every press: the window's mouse and fingers and the script
// driver's taps, clicks and drags.
GameObject* hit_test(Vec2 canvas_point);

// Runs the layout groups of every scene, so that objects are where they will be drawn even
// when no frame was drawn since they were added.
void lay_out_scenes();

// Where the player sees an object (animations and layouts included), or nothing when it is not
// drawn: the place every press aims at and every "is it shown" question reads.
std::optional<Placement> shown_placement(const GameObject& target);

} // namespace engine
