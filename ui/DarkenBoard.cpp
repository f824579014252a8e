/*
 * Polls the panels every frame, so they need not report when they open or close.
 */
#include "ui/DarkenBoard.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"

#include <algorithm>

namespace ui {

void DarkenBoard::update() {
    bool any = false;
    for (engine::GameObject* panel : {win, lose, draw, soundOptions}) {
        any = any || (panel && !panel->is_destroyed() && panel->active_self());
    }
    // Out-of-range values are clamped before the division: 127.5 gives alpha 0.5, and 300 gives 1.
    engine::Color c{0.0F, 0.0F, 0.0F, any ? std::clamp(darken, 0.0F, 255.0F) / 255.0F : 0.0F};
    if (auto* sprite = game_object().get_component<engine::SpriteRenderer>()) {
        sprite->color = c;
    }
    if (auto* image = game_object().get_component<engine::Image>()) {
        image->color = c;
    }
}

} // namespace ui
