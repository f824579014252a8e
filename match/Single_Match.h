#pragma once

#include "match/Board.h"
#include "match/Match_Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace match {

// What the decision after a mark found: the side whose line is complete (0 for none) and
// whether no window is open to either side any more.
struct Match_Decision {
    int line_side = 0;
    bool drawn = false;
};

// The state and rules of one single-device match, apart from its widgets: the board, whose
// turn it is, the marks that undo can take back and how the match ended. The match controller
// component drives it and tells the views what changed.
class Single_Match {
public:
    static constexpr int human = Board::circle;
    static constexpr int ai = Board::cross;

    explicit Single_Match(const Match_Settings& settings = {});

    Match_Settings settings;
    Board board;
    // The cross side (computer or second person) is to move, or the computer is thinking.
    bool opponent_turn = false;
    bool end_game = false;
    // "win", "lose" or "draw" once the match is over.
    std::string state;
    // The marks in the order they were placed, for undo.
    std::vector<board_pos> undo_board;

    // Counters the computer's decision reads: its opening is still to come, the marks left
    // before it can complete a line, and its moves since then.
    bool ai_first_move = true;
    int first_moves = 0;
    int moves = 1;

    // Puts `mark` on an empty cell inside the board and remembers it for undo; false, changing
    // nothing, otherwise.
    bool place(int x, int y, int mark);
    std::optional<board_pos> last_move() const;

    // The decision after every mark. Against the computer a circle line is looked for first;
    // the line checks store the ends of the line they find on the board.
    Match_Decision decide();

    // Takes back the last two marks and hands the move to the circles; false, changing
    // nothing, when fewer than two marks stand or the match is over.
    bool undo_last_two();

private:
    bool line_of(int side);
};

} // namespace match
