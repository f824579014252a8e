/*
 * Sets the scale once at start: width 250 with multipler 2 gives 5.
 */
#include "ui/UI_elements_scaler.h"

#include "platform/engine/GameObject.h"

namespace ui {

void UI_elements_scaler::start() {
    if (!Copy_from) {
        return;
    }
    float k = Copy_from->rect().size.x / 100.0F * multipler;
    game_object().rect().scale = {k, k};
}

} // namespace ui
