#include "platform/engine/Screen.h"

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
    if (width > 0 && height > 0) {
        g_width = width;
        g_height = height;
    }
}

} // namespace engine
