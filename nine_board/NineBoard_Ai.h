#pragma once

#include "nine_board/Marks.h"
#include "nine_board/NineBoard_Match.h"

#include <optional>
#include <string_view>

namespace nine_board {

enum class Ai_Move_Kind { Attack, Defence, Centre, Random };

// The log line of each kind of computer move.
std::string_view log_line(Ai_Move_Kind kind);

// One computer move: the board (its place in All_Game_Board and its master position), the
// cell (0..8, row by row) and why that cell was taken.
struct Ai_Move {
    int list_index = 0;
    int position = 0;
    int cell = 0;
    Ai_Move_Kind kind = Ai_Move_Kind::Random;
    bool weak = false;
};

// The nine-board computer opponent. It looks one move ahead within single small boards: it
// plays where anyone threatens to win a board at once, winning its own board before blocking
// the player's; otherwise it follows the player to the board just played, or picks a board at
// random. On every level-th turn it makes a weak move: centre or a random cell, no tactics.
class Special_Ai {
public:
    // The place in All_Game_Board of the board to play on (the list must not be empty).
    static int Sub_board(const Special_Match& match, const Random_Int& random);

    // The computer's whole turn after its wait: counts the turn, picks the board and the cell
    // and places the cross. None (logging "END GAME") when the match is over or no board is
    // left. The caller refreshes the board's view and settles the boards.
    static std::optional<Ai_Move> play_turn(Special_Match& match, const Random_Int& random,
                                            const Log_Line& log);

private:
    static bool wins_with(Grid board, int cell, Mark player);
    static std::optional<Ai_Move_Kind> tactical_cell(const Grid& board, int& cell);
    static Ai_Move_Kind weak_cell(const Grid& board, const Random_Int& random, int& cell);
};

} // namespace nine_board
