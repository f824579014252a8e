#pragma once

#include <vector>

namespace match {

// A cell position: x is the row, y the column.
struct board_pos {
    int x = 0;
    int y = 0;
    friend bool operator==(const board_pos&, const board_pos&) = default;
};

// One entry of the line search: whether the line holds a window the side can still complete,
// and the recorded window (for rows and columns its start in suma; for diagonals W - 1 in suma
// and the start column in cross).
struct possible_win {
    int id_row = 0;
    int suma = 0;
    int count = 0;
    int cross = 0;
};

// What a line search found: the line (row, column, or diagonal index i), the best count of own
// marks, the window's start along the line (rows, columns) or W - 1 (diagonals), and for
// diagonals the window's start column j. Every field is -1 when nothing is feasible.
struct LineChoice {
    int line = -1;
    int count = -1;
    int start = -1;
    int column = -1;
    bool found() const { return line >= 0; }
};

// The single-device board: N x N cells of 0 (empty), 1 (circle) and -1 (cross), a win length W,
// the four line checks and the line search. Windows are the runs of W consecutive cells along
// a row, a column, a down-right diagonal or an up-right diagonal; a window is feasible for a
// side while it holds no mark of the other side.
class Board {
public:
    static constexpr int empty = 0;
    static constexpr int circle = 1;
    static constexpr int cross = -1;

    Board(int size, int win_line);

    int size() const { return size_; }
    int win_line() const { return win_; }
    int at(int x, int y) const { return cells_[index(x, y)]; }
    void set(int x, int y, int value) { cells_[index(x, y)] = value; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < size_ && y < size_; }
    void clear();

    // Each returns 1 for a complete circle line, -1 for a complete cross line, 0 for none, and
    // stores the ends of the line it found in win_line_start and win_line_end.
    int check_vertical_win();
    int check_horizontal_win();
    int check_right_cross_win();
    int check_left_cross_win();
    // True when a check finds a complete line of `id`, tried vertical, horizontal, right cross,
    // left cross, stopping at the first.
    bool check_win_ai(int id);

    // The line search for side `player` per direction (see LineChoice).
    LineChoice horizontal_attack_best(int player) const;
    LineChoice vertical_attack_best(int player) const;
    LineChoice right_cross_attack_best(int player) const;
    LineChoice left_cross_attack_best(int player) const;
    static int get_best_row(const std::vector<possible_win>& pw);

    // The draw rule: true while either side still has a feasible window in any direction.
    bool any_feasible_window() const;

    board_pos win_line_start;
    board_pos win_line_end;

private:
    enum class Direction { Vertical, Horizontal, RightCross, LeftCross };
    // Cell m of the window (outer, inner) in a direction.
    board_pos cell(Direction d, int outer, int inner, int m) const;
    int check(Direction d);
    LineChoice attack_best(Direction d, int player) const;
    int outer_count(Direction d) const;
    int index(int x, int y) const { return x * size_ + y; }

    int size_;
    int win_;
    std::vector<int> cells_;
};

} // namespace match
