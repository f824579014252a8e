#pragma once

#include "nine_board/Marks.h"

namespace nine_board {

// The rules side of one small board: its marks and whether it is finished. `position` is the
// board's place on the master board, 0 to 8 row by row, which is also its object's name.
struct Small_Board {
    int position = 0;
    Grid board = filled_grid(empty_mark);
    bool end_game = false;

    void erase_all_spaces() { board = filled_grid(empty_mark); }
    bool is_empty_cell(int cell) const;
    // False for a finished board; otherwise true (logging "DRAW") when no cell is empty.
    bool check_full(const Log_Line& log) const;
};

} // namespace nine_board
