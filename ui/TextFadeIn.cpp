/*
 * Enabling the component starts a routine that raises the labels' alpha once per frame until it
 * reaches one.
 */
#include "ui/TextFadeIn.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Text.h"

#include <algorithm>

namespace ui {

void TextFadeIn::on_enable() {
    start_routine(fade());
}

engine::Routine TextFadeIn::fade() {
    double began = engine::Time::time();
    while (true) {
        // A frame 0.25 s in gives 0.25; a late one at 1.3 s clamps to 1.0, so full opacity is
        // written before the routine ends.
        float a = std::clamp(static_cast<float>(engine::Time::time() - began), 0.0F, 1.0F);
        for (engine::GameObject* o : wins) {
            if (o && o->active_in_hierarchy()) {
                if (auto* t = o->get_component_in_children<engine::Text>()) {
                    t->color.a = a;
                }
            }
        }
        if (a >= 1.0F) {
            co_return;
        }
        co_await engine::next_frame();
    }
}

} // namespace ui
