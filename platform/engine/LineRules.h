#pragma once

#include <optional>

namespace engine::line_rules {

// The line rules every board of the game shares (the single-device match, the nine boards,
// the online board and the server's referee of it), so that they agree by construction: a
// line is `length` cells in a row, a column or a diagonal, all of one owner.

// How many marks in a line win on a board of this side: 3 on 3x3, 5 on 6x6 and 9x9, 6 on
// 11x11, and the whole side on any other board.
int win_length_for(int side);

enum class Direction {
    Horizontal, // along a row, left to right
    Vertical,   // down a column
    DownRight,  // from a top-left cell to the bottom right
    UpRight,    // from a bottom-left cell to the top right
};

// `length` cells from (row, col), one step in `direction` apart.
struct Line {
    int row = 0;
    int col = 0;
    Direction direction = Direction::Horizontal;
    int length = 0;

    int d_row() const {
        return direction == Direction::Vertical || direction == Direction::DownRight ? 1
               : direction == Direction::UpRight                                     ? -1
                                                                                     : 0;
    }
    int d_col() const { return direction == Direction::Vertical ? 0 : 1; }
    int row_at(int k) const { return row + k * d_row(); }
    int col_at(int k) const { return col + k * d_col(); }
};

// Whether every cell of `line` is on the side x side board and `owns(row, col)` says it is
// the owner's. A line of no cells is nobody's.
template <class Owns>
bool holds(int side, const Line& line, Owns&& owns) {
    if (line.length <= 0) {
        return false;
    }
    for (int k = 0; k < line.length; ++k) {
        const int r = line.row_at(k);
        const int c = line.col_at(k);
        if (r < 0 || c < 0 || r >= side || c >= side || !owns(r, c)) {
            return false;
        }
    }
    return true;
}

// Calls `visit(line)` for every line of `length` cells in `direction` on the board, in a fixed
// order, until it returns true; returns that line. Rows top to bottom and columns left to
// right, each from its first cell on; diagonals by their first cell, down-right ones from the
// top row down and up-right ones from the bottom row up, each row left to right.
template <class Visit>
std::optional<Line> first_line(int side, int length, Direction direction, Visit&& visit) {
    const int starts = side - length + 1;
    const bool diagonal = direction == Direction::DownRight || direction == Direction::UpRight;
    for (int outer = 0; length > 0 && outer < (diagonal ? starts : side); ++outer) {
        for (int inner = 0; inner < starts; ++inner) {
            Line line{0, 0, direction, length};
            switch (direction) {
            case Direction::Horizontal:
                line.row = outer;
                line.col = inner;
                break;
            case Direction::Vertical:
                line.row = inner;
                line.col = outer;
                break;
            case Direction::DownRight:
                line.row = outer;
                line.col = inner;
                break;
            case Direction::UpRight:
                line.row = side - 1 - outer;
                line.col = inner;
                break;
            }
            if (visit(line)) {
                return line;
            }
        }
    }
    return std::nullopt;
}

// The first line of `length` cells the owner holds, looking at rows, columns, down-right and
// up-right diagonals in this order (each as first_line orders it).
template <class Owns>
std::optional<Line> find_line(int side, int length, Owns&& owns) {
    for (Direction d :
         {Direction::Horizontal, Direction::Vertical, Direction::DownRight, Direction::UpRight}) {
        if (auto line =
                first_line(side, length, d, [&](const Line& l) { return holds(side, l, owns); })) {
            return line;
        }
    }
    return std::nullopt;
}

// Whether the owner's cells in a row through (row, col), the cell just marked, reach `length`
// in any of the four directions. Only lines through the last mark can be new, so a move is
// judged in a few steps instead of a search of the whole board.
template <class Owns>
bool completes_line(int side, int length, int row, int col, Owns&& owns) {
    auto owned = [&](int r, int c) {
        return r >= 0 && c >= 0 && r < side && c < side && owns(r, c);
    };
    for (Direction d :
         {Direction::Horizontal, Direction::Vertical, Direction::DownRight, Direction::UpRight}) {
        const Line step{0, 0, d, 0};
        int run = 1;
        for (int k = 1; owned(row + k * step.d_row(), col + k * step.d_col()); ++k) {
            ++run;
        }
        for (int k = 1; owned(row - k * step.d_row(), col - k * step.d_col()); ++k) {
            ++run;
        }
        if (run >= length) {
            return true;
        }
    }
    return false;
}

} // namespace engine::line_rules
