/*
 * Sets the height of stacked cards from the parts they currently show.
 */
#include "ui/end_card.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Layout.h"

namespace ui::end_card {

namespace {
// Above the first part of a card and below its last.
constexpr float card_margin = 70.0F;
} // namespace

void fit(engine::GameObject& panel) {
    panel.visit([](engine::GameObject& o) {
        auto* stack = o.get_component<engine::VerticalLayoutGroup>();
        if (o.name() != "card" || !stack) {
            return;
        }
        // One spacing is taken off first because each shown part adds one: parts of 100 and 200
        // with spacing 20 give 140 - 20 + 120 + 220 = 460.
        float height = 2.0F * card_margin - stack->spacing;
        for (const auto& part : o.children()) {
            if (!part->is_destroyed() && part->active_self()) {
                height += part->rect().size.y + stack->spacing;
            }
        }
        o.rect().size.y = height;
    });
}

} // namespace ui::end_card
