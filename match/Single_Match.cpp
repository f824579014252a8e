/*
 * Applies marks to the board, records them for undo and judges the position after each one.
 */
#include "match/Single_Match.h"

namespace match {

// The computer's countdown starts one short of a full line: 4 when five in a row win.
Single_Match::Single_Match(const Match_Settings& s)
    : settings(s), board(s.board_size, s.win_line_size), first_moves(s.win_line_size - 1) {}

// Neither the turn nor end_game is checked here, so that is up to the caller.
bool Single_Match::place(int x, int y, int mark) {
    if (!board.inside(x, y) || board.at(x, y) != Board::empty) {
        return false;
    }
    board.set(x, y, mark);
    undo_board.push_back({x, y});
    return true;
}

std::optional<board_pos> Single_Match::last_move() const {
    if (undo_board.empty()) {
        return std::nullopt;
    }
    return undo_board.back();
}

bool Single_Match::line_of(int side) {
    return board.check_vertical_win() == side || board.check_horizontal_win() == side ||
           board.check_right_cross_win() == side || board.check_left_cross_win() == side;
}

Match_Decision Single_Match::decide() {
    Match_Decision d;
    if (line_of(human)) {
        d.line_side = human;
    } else if (line_of(ai)) {
        d.line_side = ai;
    }
    // Worked out separately from the line, so a decision can carry both a winning side and drawn.
    d.drawn = !board.any_feasible_window();
    return d;
}

bool Single_Match::undo_last_two() {
    if (undo_board.size() < 2 || end_game) {
        return false;
    }
    // Marks alternate, so removing two gives the move back to the same side.
    for (int i = 0; i < 2; ++i) {
        board_pos last = undo_board.back();
        board.set(last.x, last.y, Board::empty);
        undo_board.pop_back();
    }
    opponent_turn = false;
    return true;
}

} // namespace match
