#pragma once

#include "platform/engine/Vec2.h"

namespace engine {

// The size of the screen in pixels, as the drawing backend reports it (the reference canvas,
// 1080 x 1920, when nothing draws).
class Screen {
public:
    static int width();
    static int height();
    static void set_size(int width, int height);

    // The reference canvas is drawn fitted into the screen, centred, keeping its proportions:
    // these convert between screen pixels (origin top left, y down) and canvas units (origin
    // at the centre, y up).
    static Vec2 to_canvas(Vec2 pixel);
    static Vec2 to_screen(Vec2 canvas);
    // Screen pixels per canvas unit.
    static float pixels_per_unit();
};

} // namespace engine
