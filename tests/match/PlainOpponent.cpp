/*
 * Decides the computer's move by trying and summing windows cell by cell. A decision falls through
 * fixed stages: opening, finishing an own line, blocking, defending, attacking, and a random cell
 * last; the first stage with an answer ends it. The stages share the board, the match state, the
 * random draw and the log, so their order also fixes the log lines and the draws used. Trial marks
 * are put on the real board and taken back, but the line ends they cause remain there.
 */
#include "PlainOpponent.h"

#include <stdexcept>
#include <vector>

namespace match_reference {

using match::AiMove;
using match::Board;
using match::board_pos;
using match::LineChoice;
using match::possible_win;

AiMove PlainOpponent::choose() {
    if (state_.ai_first_move) {
        // Cleared before the branches, so the opening is tried once even if it ends in a random
        // move or finds the centre taken. In the latter case the normal stages below decide.
        state_.ai_first_move = false;
        if (state_.mistake_percent > 10) {
            return random_move();
        }
        board_pos centre{n() / 2, n() / 2};
        if (empty_at(centre.x, centre.y)) {
            log_("[AI]-CENTER");
            return {centre, true, {}};
        }
    }
    if (state_.random_moves || state_.mistake_percent == 100) {
        return random_move();
    }
    if (auto win = completing_cell(Board::cross)) {
        log_("[AI]-WIN");
        return {*win, true, {}};
    }
    bool careless = false;
    // Integer division gives 1 from one interval up to just below two: with an interval of 5, for
    // 5 to 9 moves. The interval must not be 0. A careless turn skips blocking and defence but
    // still wins or attacks.
    if (state_.moves / state_.mistake_interval == 1 && state_.mistake_percent >= 11) {
        state_.moves = 0;
        log_("AI-MISTAKE");
        careless = true;
    } else if (state_.adventure && state_.current_level + 1 <= state_.very_easy_levels) {
        // The level counts from 0, so with very_easy_levels at 5 this covers levels 0 to 4. The
        // move counter is not reset on this path.
        log_("AI-MISTAKE-FIRST 5 LEVELS");
        careless = true;
    }
    if (!careless) {
        if (auto block = completing_cell(Board::circle)) {
            log_("[AI]-BLOCKING");
            return {*block, true, {}};
        }
        // The order sets the priority: the first direction with an answer decides, even if a later
        // one has one too.
        for (auto defence :
             {&PlainOpponent::row_defence, &PlainOpponent::column_defence,
              &PlainOpponent::right_cross_defence, &PlainOpponent::left_cross_defence}) {
            if (auto cell = (this->*defence)()) {
                log_("[AI]-DEFENCE");
                return {*cell, true, {}};
            }
        }
    }
    if (auto move = attack()) {
        return *move;
    }
    return random_move();
}

// Rows and columns have n lines each. Diagonals use outer as a start offset, which must leave room
// for w cells: n = 6 and w = 5 give 2 offsets.
int PlainOpponent::outer_count(Direction d) const {
    return (d == Direction::Vertical || d == Direction::Horizontal) ? n() : n() - w() + 1;
}

// Gives the m-th cell of a window as {row, column}. Left-cross windows climb from the bottom: with
// n = 5, outer 1 and inner 1 they visit (3,1), (2,2), (1,3).
board_pos PlainOpponent::cell(Direction d, int outer, int inner, int m) const {
    switch (d) {
    case Direction::Vertical:
        return {inner + m, outer};
    case Direction::Horizontal:
        return {outer, inner + m};
    case Direction::RightCross:
        return {outer + m, inner + m};
    case Direction::LeftCross:
        return {n() - 1 - outer - m, inner + m};
    }
    return {};
}

int PlainOpponent::check(Direction d) {
    int starts = n() - w() + 1;
    for (int outer = 0; outer < outer_count(d); ++outer) {
        for (int inner = 0; inner < starts; ++inner) {
            int sum = 0;
            for (int m = 0; m < w(); ++m) {
                board_pos p = cell(d, outer, inner, m);
                sum += board_.at(p.x, p.y);
            }
            // Circles add 1, crosses -1 and empty cells 0, so only w equal marks reach w or -w;
            // two circles and a cross give just 1.
            if (sum == w() || sum == -w()) {
                // The ends are stored for whichever side owns the line, and stay untouched when
                // nothing is found.
                board_.win_line_start = cell(d, outer, inner, 0);
                board_.win_line_end = cell(d, outer, inner, w() - 1);
                return sum == w() ? 1 : -1;
            }
        }
    }
    return 0;
}

// Evaluation stops at the first direction that reports id, so the stored ends belong to that line.
// Reordering the calls would change them when one mark completes two lines.
bool PlainOpponent::check_win_ai(int id) {
    return check(Direction::Vertical) == id || check(Direction::Horizontal) == id ||
           check(Direction::RightCross) == id || check(Direction::LeftCross) == id;
}

LineChoice PlainOpponent::attack_best(Direction d, int player) const {
    bool diagonal = d == Direction::RightCross || d == Direction::LeftCross;
    std::vector<possible_win> pw(static_cast<std::size_t>(n()));
    int starts = n() - w() + 1;
    for (int outer = 0; outer < outer_count(d); ++outer) {
        for (int inner = 0; inner < starts; ++inner) {
            int run = 0;
            int own = 0;
            for (int m = 0; m < w(); ++m) {
                board_pos p = cell(d, outer, inner, m);
                int v = board_.at(p.x, p.y);
                if (v == -player) {
                    // An opposing mark restarts the run, so it can reach w only in a window
                    // without any. The own count is not reset, as it is read only in that case.
                    run = 0;
                } else {
                    run += 1;
                    own += v == player ? 1 : 0;
                }
            }
            if (run == w()) {
                // Each later open window of the same line replaces the entry, even with a lower
                // count. For "OO..." and w = 4, start 0 counts 2, but start 1 with count 1 is what
                // remains.
                auto& entry = pw[static_cast<std::size_t>(outer)];
                entry.id_row = 1;
                entry.count = own;
                entry.suma = diagonal ? w() - 1 : inner;
                entry.cross = diagonal ? inner : 0;
            }
        }
    }
    int best = Board::get_best_row(pw);
    for (int i = 0; i < n(); ++i) {
        const auto& entry = pw[static_cast<std::size_t>(i)];
        // The lowest index wins a tie, and the id_row test keeps out lines that have no open
        // window.
        if (entry.id_row == 1 && entry.count == best) {
            return diagonal ? LineChoice{i, best, entry.suma, entry.cross}
                            : LineChoice{i, best, entry.suma, -1};
        }
    }
    return {};
}

std::optional<board_pos> PlainOpponent::completing_cell(int side) {
    for (int x = 0; x < n(); ++x) {
        for (int y = 0; y < n(); ++y) {
            if (board_.at(x, y) != Board::empty) {
                continue;
            }
            board_.set(x, y, side);
            // The check comes before the turn flag on purpose of order: it runs, and may store
            // line ends, even when opponent_turn is false and no cell can be returned.
            bool completes = check_win_ai(side) && state_.opponent_turn;
            board_.set(x, y, Board::empty);
            if (completes) {
                return board_pos{x, y};
            }
        }
    }
    return std::nullopt;
}

// Looks for a running sum of w - 2 that ends on a circle with an empty cell after it. With w = 5
// and the row ".OOO..", the sum reaches 3 at column 3 and column 4 is returned. Crosses lower the
// sum.
std::optional<board_pos> PlainOpponent::row_defence() {
    for (int r = 0; r < n(); ++r) {
        for (int s = 0; s <= n() - w(); ++s) {
            int sum = 0;
            for (int k = 0; k < w(); ++k) {
                int c = s + k;
                sum += board_.at(r, c);
                if (sum == w() - 2 && c < n() - 1 && empty_at(r, c + 1) &&
                    board_.at(r, c) == Board::circle) {
                    // The cell three back is preferred when free: for "..OOO." with w = 5 the sum
                    // reaches 3 at column 4, so column 1 is returned instead of 5.
                    if (c >= 4 && empty_at(r, c - 3)) {
                        return board_pos{r, c - 3};
                    }
                    return board_pos{r, c + 1};
                }
            }
        }
    }
    return std::nullopt;
}

// The row scan turned by 90 degrees: the sum runs down a column, and the answer lies above or
// below.
std::optional<board_pos> PlainOpponent::column_defence() {
    for (int c = 0; c < n(); ++c) {
        for (int s = 0; s <= n() - w(); ++s) {
            int sum = 0;
            for (int k = 0; k < w(); ++k) {
                int r = s + k;
                sum += board_.at(r, c);
                if (sum == w() - 2 && r < n() - 1 && empty_at(r + 1, c) &&
                    board_.at(r, c) == Board::circle) {
                    if (r >= 4 && empty_at(r - 3, c)) {
                        return board_pos{r - 3, c};
                    }
                    return board_pos{r + 1, c};
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<board_pos> PlainOpponent::right_cross_defence() {
    for (int i = 0; i <= n() - w(); ++i) {
        for (int j = 0; j <= n() - w(); ++j) {
            int sum = 0;
            for (int k = 0; k < w(); ++k) {
                int x = i + k;
                int y = j + k;
                sum += board_.at(x, y);
                if (sum == w() - 2 && x < n() - 1 && y < n() - 1 && empty_at(x + 1, y + 1) &&
                    board_.at(x, y) == Board::circle) {
                    // Both coordinates must be at least 4 before stepping back, so from (4,4) the
                    // choice is (1,1) if empty, otherwise (5,5).
                    if (x >= 4 && y >= 4 && empty_at(x - 3, y - 3)) {
                        return board_pos{x - 3, y - 3};
                    }
                    return board_pos{x + 1, y + 1};
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<board_pos> PlainOpponent::left_cross_defence() {
    for (int i = 0; i <= n() - w(); ++i) {
        for (int j = 0; j <= n() - w(); ++j) {
            int sum = 0;
            for (int k = 0; k < w(); ++k) {
                int x = n() - 1 - i - k;
                int y = j + k;
                sum += board_.at(x, y);
                // The scan climbs, so the next cell is one row up and one column right; this
                // direction has no alternative at the far end.
                if (sum == w() - 2 && x >= 1 && y < n() - 1 && empty_at(x - 1, y + 1) &&
                    board_.at(x, y) == Board::circle) {
                    return board_pos{x - 1, y + 1};
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<AiMove> PlainOpponent::attack() {
    const LineChoice rows = attack_best(Direction::Horizontal, Board::cross);
    const LineChoice columns = attack_best(Direction::Vertical, Board::cross);
    const LineChoice down = attack_best(Direction::RightCross, Board::cross);
    const LineChoice up = attack_best(Direction::LeftCross, Board::cross);
    const LineChoice* best = &rows;
    for (const LineChoice* c : {&columns, &down, &up}) {
        // The strict comparison keeps the earlier choice on equal counts, in the order rows,
        // columns, right cross, left cross.
        if (c->count > best->count) {
            best = c;
        }
    }
    if (!best->found()) {
        return std::nullopt;
    }
    std::vector<board_pos> candidates;
    std::string log_line;
    if (best == &rows) {
        log_line = "[AI]-HORIZONTAL ATTACK";
        // The last cell of the window is not offered. If it were the only empty one, the window
        // would be one cross short of a line, which choose() takes earlier while opponent_turn is
        // set.
        for (int m = 0; m < w() - 1; ++m) {
            if (empty_at(rows.line, rows.start + m)) {
                candidates.push_back({rows.line, rows.start + m});
            }
        }
    } else if (best == &columns) {
        log_line = "[AI]-VERTICAL ATTACK";
        for (int m = 0; m < w() - 1; ++m) {
            if (empty_at(columns.start + m, columns.line)) {
                candidates.push_back({columns.start + m, columns.line});
            }
        }
    } else if (best == &down) {
        log_line = "[AI]-RIGHCROSS ATTACK";
        for (int m = 0; m < w(); ++m) {
            if (empty_at(down.line + m, down.column + m)) {
                candidates.push_back({down.line + m, down.column + m});
            }
        }
    } else {
        log_line = "[AI]-LEFTCROSS ATTACK";
        for (int m = 0; m < w(); ++m) {
            if (empty_at(n() - 1 - up.line - m, up.column + m)) {
                candidates.push_back({n() - 1 - up.line - m, up.column + m});
            }
        }
    }
    log_(log_line);
    return AiMove{pick(candidates), true, {}};
}

AiMove PlainOpponent::random_move() {
    std::vector<board_pos> empty;
    for (int x = 0; x < n(); ++x) {
        for (int y = 0; y < n(); ++y) {
            // Without opponent_turn the list stays empty and pick() throws. The log text is
            // returned in the move here, not sent to the logger.
            if (board_.at(x, y) == Board::empty && state_.opponent_turn) {
                empty.push_back({x, y});
            }
        }
    }
    return AiMove{pick(empty), false, "[AI]-RANDOM MOVE"};
}

board_pos PlainOpponent::pick(const std::vector<board_pos>& cells) {
    if (cells.empty()) {
        throw std::runtime_error("no empty cell to choose from");
    }
    // The upper bound is exclusive: three cells allow 0 to 2. An empty list throws before this, so
    // it uses up no draw.
    int index = draw_(0, static_cast<int>(cells.size()));
    if (index < 0 || index >= static_cast<int>(cells.size())) {
        throw std::out_of_range("random draw outside the candidate list");
    }
    return cells[static_cast<std::size_t>(index)];
}

} // namespace match_reference
