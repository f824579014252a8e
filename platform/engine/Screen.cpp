/*
 * Keeps one screen size for the whole program and maps points between pixels and canvas units,
 * both ways with the same scale and a flipped y.
 */
#include "platform/engine/Screen.h"

#include "platform/engine/Placement.h"

#include <algorithm>

namespace engine {

namespace {
int g_width = 1080;
int g_height = 1920;
} // namespace

int Screen::width() {
    return g_width;
}

int Screen::height() {
    return g_height;
}

void Screen::set_size(int width, int height) {
    // A zero or negative side rejects the whole call, because to_canvas() divides by the scale.
    if (width > 0 && height > 0) {
        g_width = width;
        g_height = height;
    }
}

float Screen::pixels_per_unit() {
    // At 2160 x 1920 the ratios are 2 and 1; the smaller keeps the whole canvas visible.
    return std::min(static_cast<float>(g_width) / canvas_width,
                    static_cast<float>(g_height) / canvas_height);
}

Vec2 Screen::to_canvas(Vec2 pixel) {
    float k = pixels_per_unit();
    return {(pixel.x - static_cast<float>(g_width) / 2.0F) / k,
            (static_cast<float>(g_height) / 2.0F - pixel.y) / k};
}

Vec2 Screen::to_screen(Vec2 canvas) {
    float k = pixels_per_unit();
    return {static_cast<float>(g_width) / 2.0F + canvas.x * k,
            static_cast<float>(g_height) / 2.0F - canvas.y * k};
}

} // namespace engine
