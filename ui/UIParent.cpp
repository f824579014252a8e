#include "ui/UIParent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Panel.h"
#include "ui/UIController.h"

namespace ui {

void UIParent::Show() {
    engine::show_panel(&game_object());
}

void UIParent::Hide() {
    engine::hide_panel(&game_object());
}

void UIParent::on_enable() {
    Show();
}

// A popup goes with the scene that holds it; the finder must not hand it out again.
void UIParent::on_destroy() {
    if (UIController::exists()) {
        UIController::Instance()->forget(this);
    }
}

} // namespace ui
