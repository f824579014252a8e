#pragma once

#include "match/Ai_Opponent.h"
#include "match/Board.h"

namespace match_reference {

// The computer's decision written the plain way: every trial mark runs the four full line
// checks, and the defence scans and the line search sum every window cell by cell. It is the
// yardstick the fast decision in match/Ai_Opponent is held to, so it must never be optimised:
// same moves, same log lines, same random draws, same failures, and the same line ends left in
// the board by the trial checks.
class PlainOpponent {
public:
    PlainOpponent(match::Board& board, match::AiState& state, match::Ai_Opponent::Draw draw,
                  match::Ai_Opponent::Logger log)
        : board_(board), state_(state), draw_(std::move(draw)), log_(std::move(log)) {}

    // Throws std::runtime_error when there is nothing to choose from.
    match::AiMove choose();

    // The board's line checks and line search, walked window by window, so that faster forms
    // of them can be held to these as well.
    enum class Direction { Vertical, Horizontal, RightCross, LeftCross };
    int check(Direction d);
    bool check_win_ai(int id);
    match::LineChoice attack_best(Direction d, int player) const;

private:
    match::board_pos cell(Direction d, int outer, int inner, int m) const;
    int outer_count(Direction d) const;

    std::optional<match::board_pos> completing_cell(int side);
    std::optional<match::board_pos> row_defence();
    std::optional<match::board_pos> column_defence();
    std::optional<match::board_pos> right_cross_defence();
    std::optional<match::board_pos> left_cross_defence();
    std::optional<match::AiMove> attack();
    match::AiMove random_move();
    match::board_pos pick(const std::vector<match::board_pos>& cells);

    int n() const { return board_.size(); }
    int w() const { return board_.win_line(); }
    bool empty_at(int x, int y) const {
        return board_.inside(x, y) && board_.at(x, y) == match::Board::empty;
    }

    match::Board& board_;
    match::AiState& state_;
    match::Ai_Opponent::Draw draw_;
    match::Ai_Opponent::Logger log_;
};

} // namespace match_reference
