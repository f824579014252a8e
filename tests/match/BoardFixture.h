#pragma once

#include "match/Board.h"

#include <string>
#include <vector>

// Builds a board from rows of 'O' (circle), 'X' (cross) and '.' (empty).
inline match::Board make_board(const std::vector<std::string>& rows, int win) {
    match::Board b(static_cast<int>(rows.size()), win);
    for (int x = 0; x < b.size(); ++x) {
        for (int y = 0; y < b.size(); ++y) {
            char c = rows[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            b.set(x, y,
                  c == 'O'   ? match::Board::circle
                  : c == 'X' ? match::Board::cross
                             : match::Board::empty);
        }
    }
    return b;
}
