#pragma once

namespace engine {

// The size of the screen in pixels, as the drawing backend reports it (the reference canvas,
// 1080 x 1920, when nothing draws).
class Screen {
public:
    static int width();
    static int height();
    static void set_size(int width, int height);
};

} // namespace engine
