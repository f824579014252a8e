/*
 * Derives the indicator's state from the match rules on each update and calls set_active only when
 * that state has changed.
 */
#include "ui/ai_thinking.h"

#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/GameObject.h"

namespace ui {

void ai_thinking::update() {
    if (!GE || !indicator) {
        return;
    }
    bool thinking = match::GameConstants::aiMode && GE->rules.opponent_turn && !GE->rules.end_game;
    if (indicator->active_self() != thinking) {
        indicator->set_active(thinking);
    }
}

} // namespace ui
