#pragma once

#include "match/Board.h"

#include <functional>
#include <optional>
#include <string>

namespace match {

// What the computer's decision reads and changes of the match.
struct AiState {
    int mistake_percent = 50; // the error rate
    int mistake_interval = 2; // 100 / the error rate, at least 1
    bool random_moves = false;
    int very_easy_levels = 5;
    bool adventure = false;
    int current_level = 0;
    bool opponent_turn = true;
    bool ai_first_move = true;
    int moves = 1;
};

// The move chosen, whether it was a chosen move (opening, win, block, defence, attack) rather
// than a random one, and the line to log once it is placed.
struct AiMove {
    board_pos cell;
    bool chosen = false;
    std::string log_after;
};

// The computer opponent's choice of move, for the cross side, on any board size and win length:
// opening in the centre when careful, completing its own line, then (unless its error interval
// or the very easy first levels say otherwise) blocking the player's line and defending against
// a growing row of circles, then attacking along its most promising line, and a random move as
// the last resort. Trial marks are put on the board and taken back.
class Ai_Opponent {
public:
    using Draw = std::function<int(int min, int max)>; // uniform in [min, max)
    using Logger = std::function<void(const std::string&)>;

    Ai_Opponent(Board& board, AiState& state, Draw draw, Logger log)
        : board_(board), state_(state), draw_(std::move(draw)), log_(std::move(log)) {}

    // Throws std::runtime_error when there is nothing to choose from.
    AiMove choose();

    // The single steps, in the order the decision tries them.
    std::optional<board_pos> winning_cell();
    std::optional<board_pos> blocking_cell();
    std::optional<board_pos> row_defence();
    std::optional<board_pos> column_defence();
    std::optional<board_pos> right_cross_defence();
    std::optional<board_pos> left_cross_defence();
    // nullopt when no direction has a feasible window for the cross side.
    std::optional<AiMove> attack();
    AiMove random_move();

private:
    std::optional<board_pos> completing_cell(int side);
    std::optional<board_pos> completing_cell_by_checks(int side);
    int n() const { return board_.size(); }
    int w() const { return board_.win_line(); }
    bool empty_at(int x, int y) const {
        return board_.inside(x, y) && board_.at(x, y) == Board::empty;
    }
    board_pos pick(const std::vector<board_pos>& cells);

    Board& board_;
    AiState& state_;
    Draw draw_;
    Logger log_;
};

} // namespace match
