#pragma once

#include "nine_board/Marks.h"

#include <utility>

namespace nine_board {

// The line checks of the nine-board mode, shared by the match rules (small boards and the
// master board) and the computer opponent.
class Special_Ai_Controller {
public:
    // True when `player` holds all three cells of a row, a column or a diagonal.
    static bool Check_Win(const Grid& board, Mark player);

    // The first and last cell (linear indices) of the first winning line of `player`, in the
    // order rows, columns, main diagonal, other diagonal; (0, 0) when there is none.
    static std::pair<int, int> Win_Line_Point(const Grid& board, Mark player);

    // Puts the computer's cross at [x][y].
    static void Move(Grid& board, int x, int y);
};

} // namespace nine_board
