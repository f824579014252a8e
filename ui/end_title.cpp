/*
 * Rewrites the win title for two-player matches, taking the winner from the board's last move. It
 * runs on enabling and again on each update.
 */
#include "ui/end_title.h"

#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "ui/skin.h"
#include "ui/theme_holder.h"

namespace ui {

int end_title::winning_side() {
    auto* ge = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    if (!ge) {
        return 0;
    }
    auto last = ge->rules.last_move();
    // A line is completed by the mark just placed, so the last move's cell holds the winning side.
    return last ? ge->rules.board.at(last->x, last->y) : 0;
}

void end_title::on_enable() {
    update();
}

void end_title::update() {
    if (match::GameConstants::aiMode) {
        return;
    }
    auto* text = game_object().get_component<engine::Text>();
    int side = winning_side();
    // Without a text or a placed mark, the title keeps its present words.
    if (!text || side == 0) {
        return;
    }
    const skin_style& st = theme_holder::at(match::GameConstants::skin_id).style;
    bool circles = side == match::Board::circle;
    text->text = services::translate(circles ? "CIRCLES WIN!" : "CROSSES WIN!");
    text->color = circles ? st.circle : st.cross;
}

} // namespace ui
