/*
 * Animates the line across the winning cells. DrawWinLine() takes the end points from the match
 * and the board and sets `draw`; from then on fixed_update() moves the head, this object's first
 * child, and stretches the line renderer up to it.
 */
#include "online/WinLineMulti.h"

#include "online/MPBoardView.h"
#include "online/MPGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/LineRenderer.h"

namespace online {

void WinLineMulti::DrawWinLine() {
    MPGameController* gc = Match;
    const OnlineMatch* match = gc ? gc->match() : nullptr;
    // A match won on time or by a leave completed no line, and draws none.
    auto line = match ? match->winning_line() : std::nullopt;
    if (!line || !Board || game_object().child_count() == 0) {
        return;
    }
    const int side = match->side();
    auto start = Board->cell_position(line->row * side + line->col);
    const int last = line->length - 1;
    auto end = Board->cell_position(line->row_at(last) * side + line->col_at(last));
    // Both ends must be known before anything is changed or shown.
    if (!start || !end) {
        return;
    }
    StartPos = *start;
    EndPos = *end;
    engine::GameObject* head = game_object().child(0);
    head->rect().position = StartPos;
    game_object().set_active(true);
    head->set_active(true);
    draw = true;
}

void WinLineMulti::fixed_update() {
    if (!draw || game_object().child_count() == 0) {
        return;
    }
    engine::GameObject* head = game_object().child(0);
    // Each step covers a share of the distance left, hence the slowing: a 0.02 s step moves the
    // head 4% of the way to EndPos.
    head->rect().position =
        engine::lerp(head->rect().position, EndPos, 2.0F * engine::Time::fixed_delta_time());
    if (auto* line = game_object().get_component<engine::LineRenderer>()) {
        line->points = {StartPos, head->rect().position};
    }
}

} // namespace online
