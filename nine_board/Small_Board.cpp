/*
 * Answers two questions about a small board: may this cell be played, and has the board filled up.
 */
#include "nine_board/Small_Board.h"

namespace nine_board {

bool Small_Board::is_empty_cell(int cell) const {
    // The range test runs first, so cell_at never gets an index off the grid.
    return cell >= 0 && cell < 9 && cell_at(board, cell) == empty_mark;
}

bool Small_Board::check_full(const Log_Line& log) const {
    if (end_game) {
        return false;
    }
    for (const auto& row : board) {
        for (Mark mark : row) {
            if (mark == empty_mark) {
                return false;
            }
        }
    }
    if (log) {
        log("DRAW");
    }
    return true;
}

} // namespace nine_board
