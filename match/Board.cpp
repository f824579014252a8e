/*
 * Works out win and line-search answers from a flat, row-by-row grid of marks. Two scans share
 * that grid: one asks the line rules for a completed window and stores its ends, the other walks
 * windows through the cell mapping and scores those still open to a side. The per-direction
 * methods only pick a direction for one of these scans, and the draw test reuses the second. Only
 * the first scan changes members, so the searches can run at any time between moves.
 */
#include "match/Board.h"

#include "platform/engine/LineRules.h"

#include <stdexcept>

namespace match {

Board::Board(int size, int win_line) : size_(size), win_(win_line) {
    if (size < 1 || win_line < 1) {
        // A win length above the size is accepted: attack_best then has no start to try and
        // returns its not-found result.
        throw std::invalid_argument("a board needs a size and a win length of at least 1");
    }
    cells_.assign(static_cast<std::size_t>(size * size), empty);
}

// Only the cells are reset; win_line_start and win_line_end keep their last values.
void Board::clear() {
    std::fill(cells_.begin(), cells_.end(), empty);
}

int Board::outer_count(Direction d) const {
    // Rows and columns: every line; diagonals: only the starts from which a window fits.
    return (d == Direction::Vertical || d == Direction::Horizontal) ? size_ : size_ - win_ + 1;
}

board_pos Board::cell(Direction d, int outer, int inner, int m) const {
    switch (d) {
    case Direction::Vertical:
        return {inner + m, outer};
    case Direction::Horizontal:
        return {outer, inner + m};
    case Direction::RightCross:
        return {outer + m, inner + m};
    case Direction::LeftCross:
        // Rows count up from the bottom edge: on a 6x6 board with win length 5, outer 1 and inner
        // 0 run from (4, 0) to (0, 4).
        return {size_ - 1 - outer - m, inner + m};
    }
    return {};
}

// The windows of a direction are the line rules' lines of that direction, in their order.
int Board::check(Direction d) {
    namespace rules = engine::line_rules;
    const rules::Direction along = d == Direction::Vertical     ? rules::Direction::Vertical
                                   : d == Direction::Horizontal ? rules::Direction::Horizontal
                                   : d == Direction::RightCross ? rules::Direction::DownRight
                                                                : rules::Direction::UpRight;
    // Stays 0 unless the callback accepts a window, so it doubles as the "no line" result.
    int owner = 0;
    auto line = rules::first_line(size_, win_, along, [&](const rules::Line& window) {
        for (int side : {1, -1}) {
            if (rules::holds(size_, window, [&](int x, int y) { return at(x, y) == side; })) {
                owner = side;
                return true;
            }
        }
        return false;
    });
    // Without a line the stored ends are left as they were, so read them only after a nonzero
    // result.
    if (line) {
        win_line_start = {line->row_at(0), line->col_at(0)};
        win_line_end = {line->row_at(win_ - 1), line->col_at(win_ - 1)};
    }
    return owner;
}

int Board::check_vertical_win() {
    return check(Direction::Vertical);
}
int Board::check_horizontal_win() {
    return check(Direction::Horizontal);
}
int Board::check_right_cross_win() {
    return check(Direction::RightCross);
}
int Board::check_left_cross_win() {
    return check(Direction::LeftCross);
}

bool Board::check_win_ai(int id) {
    // A line of the other side does not stop the search, yet its check still stores that line's
    // ends.
    return check_vertical_win() == id || check_horizontal_win() == id ||
           check_right_cross_win() == id || check_left_cross_win() == id;
}

// Returns the highest count, not a row index; an empty list gives 0.
int Board::get_best_row(const std::vector<possible_win>& pw) {
    int best = 0;
    for (const auto& entry : pw) {
        if (entry.count > best) {
            best = entry.count;
        }
    }
    return best;
}

LineChoice Board::attack_best(Direction d, int player) const {
    bool diagonal = d == Direction::RightCross || d == Direction::LeftCross;
    std::vector<possible_win> pw(static_cast<std::size_t>(size_));
    int starts = size_ - win_ + 1;
    for (int outer = 0; outer < outer_count(d); ++outer) {
        // Each later feasible window of a line overwrites its entry, so the entry ends up
        // describing the feasible window with the largest start: look for that one from the
        // end of the line and stop there.
        for (int inner = starts - 1; inner >= 0; --inner) {
            int own = 0;
            bool feasible = true;
            for (int m = 0; m < win_ && feasible; ++m) {
                board_pos p = cell(d, outer, inner, m);
                int v = at(p.x, p.y);
                // Relies on the sides being 1 and -1: negating the player gives the opponent, and
                // empty cells pass.
                feasible = v != -player;
                own += v == player ? 1 : 0;
            }
            if (feasible) {
                auto& entry = pw[static_cast<std::size_t>(outer)];
                entry.id_row = 1;
                entry.count = own;
                entry.suma = diagonal ? win_ - 1 : inner;
                entry.cross = diagonal ? inner : 0;
                break;
            }
        }
    }
    int best = get_best_row(pw);
    for (int i = 0; i < size_; ++i) {
        const auto& entry = pw[static_cast<std::size_t>(i)];
        // Unfilled entries also have count 0, so id_row must be tested when the best is 0. Ties go
        // to the lowest index.
        if (entry.id_row == 1 && entry.count == best) {
            return diagonal ? LineChoice{i, best, entry.suma, entry.cross}
                            : LineChoice{i, best, entry.suma, -1};
        }
    }
    return {};
}

LineChoice Board::horizontal_attack_best(int player) const {
    return attack_best(Direction::Horizontal, player);
}
LineChoice Board::vertical_attack_best(int player) const {
    return attack_best(Direction::Vertical, player);
}
LineChoice Board::right_cross_attack_best(int player) const {
    return attack_best(Direction::RightCross, player);
}
LineChoice Board::left_cross_attack_best(int player) const {
    return attack_best(Direction::LeftCross, player);
}

bool Board::any_feasible_window() const {
    for (Direction d : {Direction::Horizontal, Direction::Vertical, Direction::RightCross,
                        Direction::LeftCross}) {
        for (int side : {circle, cross}) {
            // A window without own marks counts too, since found() looks at the line and not the
            // count.
            if (attack_best(d, side).found()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace match
