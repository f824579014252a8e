/*
 * Fades in the mark placed on a cell by raising its alpha every frame.
 */
#include "online/BlockPosition.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Image.h"

#include <algorithm>

namespace online {

void BlockPosition::update() {
    if (progress_ >= 1.0F || game_object().child_count() == 0) {
        return;
    }
    auto* mark = game_object().child(0)->get_component<engine::Image>();
    if (!mark) {
        return;
    }
    // Starting at 0.1 and rising 3 per second, the fade takes 0.3 seconds and stops at 1.
    progress_ = std::min(1.0F, progress_ + 3.0F * engine::Time::delta_time());
    mark->color.a = progress_;
}

} // namespace online
