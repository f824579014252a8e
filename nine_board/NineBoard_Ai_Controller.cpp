#include "nine_board/NineBoard_Ai_Controller.h"

#include "platform/engine/LineRules.h"

#include <optional>

namespace nine_board {

namespace {

namespace rules = engine::line_rules;

// The first of the eight lines a player holds, in the order the win line is looked up: rows,
// columns, then the diagonal from the top-left corner and the one from the bottom-left corner
// up to the top-right (so the drawn line starts at cell 6).
std::optional<rules::Line> line_of(const Grid& board, Mark player) {
    return rules::find_line(3, 3, [&](int row, int col) { return board[row][col] == player; });
}

} // namespace

bool Special_Ai_Controller::Check_Win(const Grid& board, Mark player) {
    return line_of(board, player).has_value();
}

std::pair<int, int> Special_Ai_Controller::Win_Line_Point(const Grid& board, Mark player) {
    auto line = line_of(board, player);
    if (!line) {
        return {0, 0};
    }
    return {line->row_at(0) * 3 + line->col_at(0), line->row_at(2) * 3 + line->col_at(2)};
}

void Special_Ai_Controller::Move(Grid& board, int x, int y) {
    board[x][y] = cross_mark;
}

} // namespace nine_board
