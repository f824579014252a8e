/*
 * Numbers the buttons of one page, marks the next level to play and moves the page toward its
 * target. The list sets `level_count_add` before the numbering, and later reads the labels back to
 * know which level was pressed. It also steers the page through `target` and `held`, and uses
 * at_target to learn when the page can be turned off.
 */
#include "ui/swipe_menu_page.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "ui/level_tile.h"

#include <string>

namespace ui {

void swipe_menu_page::rename_levels() {
    for (std::size_t b = 0; b < levels.size(); ++b) {
        auto* tile = levels[b]->game_object().get_component<level_tile>();
        if (auto* text = tile ? tile->number : nullptr) {
            text->text = std::to_string(static_cast<int>(b) + level_count_add + 1);
        }
    }
}

void swipe_menu_page::unlock_levels() {
    for (std::size_t b = 0; b < levels.size(); ++b) {
        const int level = static_cast<int>(b) + level_count_add;
        const int current_level = match::GameConstants::current_level;
        // Both are counted from 0: with `current_level` 5 the button labelled 6 gets the mark. A
        // page without that level is left unchanged.
        if (level == current_level) {
            auto* tile = levels[b]->game_object().get_component<level_tile>();
            if (tile && tile->current_mark) {
                tile->current_mark->set_active(true);
            }
            return;
        }
    }
}

void swipe_menu_page::update() {
    if (!target) {
        return;
    }
    engine::Vec2& position = game_object().rect().position;
    const engine::Vec2 goal = target->rect().position;
    if (held) {
        position = goal + engine::Vec2{held_offset, 0.0F};
        return;
    }
    // At 60 frames a second this covers a sixth of the remaining way each frame: 100 of 600 units,
    // then about 83 of 500.
    position = engine::lerp(position, goal, 10.0F * engine::Time::delta_time());
    // Gliding by a fraction of the rest each frame never quite arrives; the last half pixel
    // is covered at once so that a page that has arrived can be put away.
    if (engine::distance(position, goal) < 0.5F) {
        position = goal;
    }
}

bool swipe_menu_page::at_target() const {
    // Exact comparison works because update assigns the goal itself at the end of the glide.
    return target && !held && game_object().rect().position == target->rect().position;
}

} // namespace ui
