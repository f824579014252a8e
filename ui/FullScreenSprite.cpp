#include "ui/FullScreenSprite.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace ui {

void FullScreenSprite::awake() {
    auto& r = game_object().rect();
    r.position = {};
    // The depth scale of a 2D canvas is always flat; width and height scale stay as they are.
    float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    view_size = {2.0F * orthographic_size * aspect, 2.0F * orthographic_size};
}

} // namespace ui
