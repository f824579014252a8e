#include "online/WinLineMulti.h"

#include "online/MPGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/LineRenderer.h"

namespace online {

void WinLineMulti::start() {
    if (!GameController) {
        GameController = MPGameController::Instance();
    }
}

void WinLineMulti::DrawWinLine() {
    if (!GameController || !GameController->mpBoard || GameController->boardObjects.size() < 4) {
        return;
    }
    const MPBoard& board = *GameController->mpBoard;
    // A match won on time or by a leave completed no line: its ends are still the board's
    // first cell, and drawing them would leave a dot there.
    if (board.WinLineStartPos.x == board.WinLineEndPos.x &&
        board.WinLineStartPos.y == board.WinLineEndPos.y) {
        return;
    }
    const std::size_t layout = board.size == 11 ? 3 : board.size == 9 ? 2 : board.size == 6 ? 1 : 0;
    engine::GameObject* cells = GameController->boardObjects[layout];
    const auto start_cell = static_cast<std::size_t>(
        board.GetChildNr(board.WinLineStartPos.x, board.WinLineStartPos.y));
    const auto end_cell =
        static_cast<std::size_t>(board.GetChildNr(board.WinLineEndPos.x, board.WinLineEndPos.y));
    if (start_cell >= cells->child_count() || end_cell >= cells->child_count() ||
        game_object().child_count() == 0) {
        return;
    }
    // The layout and this line share the board's centre.
    StartPos = cells->child(start_cell)->rect().position;
    EndPos = cells->child(end_cell)->rect().position;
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
    head->rect().position =
        engine::lerp(head->rect().position, EndPos, 2.0F * engine::Time::fixed_delta_time());
    if (auto* line = game_object().get_component<engine::LineRenderer>()) {
        line->points = {StartPos, head->rect().position};
    }
}

} // namespace online
