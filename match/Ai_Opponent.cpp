#include "match/Ai_Opponent.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace match {

AiMove Ai_Opponent::choose() {
    if (state_.ai_first_move) {
        state_.ai_first_move = false;
        if (state_.mistake_percent > 10) {
            return random_move();
        }
        board_pos centre{n() / 2, n() / 2};
        // A careful computer opens in the centre; when the player has taken it already, it
        // plays its normal decision instead.
        if (empty_at(centre.x, centre.y)) {
            log_("[AI]-CENTER");
            return {centre, true, {}};
        }
    }
    if (state_.random_moves || state_.mistake_percent == 100) {
        return random_move();
    }
    if (auto win = winning_cell()) {
        log_("[AI]-WIN");
        return {*win, true, {}};
    }
    bool careless = false;
    if (state_.moves / state_.mistake_interval == 1 && state_.mistake_percent >= 11) {
        state_.moves = 0;
        log_("AI-MISTAKE");
        careless = true;
    } else if (state_.adventure && state_.current_level + 1 <= state_.very_easy_levels) {
        log_("AI-MISTAKE-FIRST 5 LEVELS");
        careless = true;
    }
    if (!careless) {
        if (auto block = blocking_cell()) {
            log_("[AI]-BLOCKING");
            return {*block, true, {}};
        }
        for (auto defence : {&Ai_Opponent::row_defence, &Ai_Opponent::column_defence,
                             &Ai_Opponent::right_cross_defence, &Ai_Opponent::left_cross_defence}) {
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

namespace {

// The four directions of the line checks, in the order they are tried, as steps from a cell to
// the next one of its window: down a column, along a row, down-right, up-right.
struct Step {
    int dx;
    int dy;
};
constexpr Step directions[] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};

// How many cells holding `side` follow (x, y) in the direction (dx, dy).
int run_after(const Board& b, int x, int y, int dx, int dy, int side) {
    int run = 0;
    for (x += dx, y += dy; b.inside(x, y) && b.at(x, y) == side; x += dx, y += dy) {
        ++run;
    }
    return run;
}

// Whether some window is already complete for either side. Only then can a trial mark's checks
// meet a line that does not pass through the trial cell.
bool holds_line(const Board& b) {
    for (int x = 0; x < b.size(); ++x) {
        for (int y = 0; y < b.size(); ++y) {
            int v = b.at(x, y);
            if (v == Board::empty) {
                continue;
            }
            for (Step d : directions) {
                bool run_starts_here =
                    !b.inside(x - d.dx, y - d.dy) || b.at(x - d.dx, y - d.dy) != v;
                if (run_starts_here && 1 + run_after(b, x, y, d.dx, d.dy, v) >= b.win_line()) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

// The first empty cell, row by row, where a mark of `side` completes a line. The trial checks
// leave the ends of the line they meet in the board; like them, this leaves the ends of the
// line completed by the last trial that completed one.
//
// On a board that holds no complete line yet, a trial mark completes one exactly when the runs
// of `side` on both sides of it add up to W - 1 along a direction, so each trial only walks
// those runs instead of running the four full line checks. The first direction in check order
// that completes decides the ends, and within it the check's scan meets first the window that
// reaches furthest back along the run.
std::optional<board_pos> Ai_Opponent::completing_cell(int side) {
    if (holds_line(board_)) {
        return completing_cell_by_checks(side);
    }
    std::optional<board_pos> found;
    for (int x = 0; x < n(); ++x) {
        for (int y = 0; y < n(); ++y) {
            if (board_.at(x, y) != Board::empty) {
                continue;
            }
            for (Step d : directions) {
                int back = run_after(board_, x, y, -d.dx, -d.dy, side);
                if (back + 1 + run_after(board_, x, y, d.dx, d.dy, side) < w()) {
                    continue;
                }
                int t = std::min(back, w() - 1);
                board_.win_line_start = {x - t * d.dx, y - t * d.dy};
                board_.win_line_end = {board_.win_line_start.x + (w() - 1) * d.dx,
                                       board_.win_line_start.y + (w() - 1) * d.dy};
                found = board_pos{x, y};
                break;
            }
            if (found && state_.opponent_turn) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// The same with a trial mark and the four line checks per empty cell; used when the board
// already holds a complete line, where the checks may stop at that line instead.
std::optional<board_pos> Ai_Opponent::completing_cell_by_checks(int side) {
    for (int x = 0; x < n(); ++x) {
        for (int y = 0; y < n(); ++y) {
            if (board_.at(x, y) != Board::empty) {
                continue;
            }
            board_.set(x, y, side);
            bool completes = board_.check_win_ai(side) && state_.opponent_turn;
            board_.set(x, y, Board::empty);
            if (completes) {
                return board_pos{x, y};
            }
        }
    }
    return std::nullopt;
}

std::optional<board_pos> Ai_Opponent::winning_cell() {
    return completing_cell(Board::cross);
}

std::optional<board_pos> Ai_Opponent::blocking_cell() {
    return completing_cell(Board::circle);
}

// The defence scans look, window by window, for a run whose sum reaches W - 2 at a circle with
// an empty cell after it. Rows and columns then take the free cell before a long enough run,
// else the one after it.
std::optional<board_pos> Ai_Opponent::row_defence() {
    for (int r = 0; r < n(); ++r) {
        for (int s = 0; s <= n() - w(); ++s) {
            int sum = 0;
            for (int k = 0; k < w(); ++k) {
                int c = s + k;
                sum += board_.at(r, c);
                if (sum == w() - 2 && c < n() - 1 && empty_at(r, c + 1) &&
                    board_.at(r, c) == Board::circle) {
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

std::optional<board_pos> Ai_Opponent::column_defence() {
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

std::optional<board_pos> Ai_Opponent::right_cross_defence() {
    for (int i = 0; i <= n() - w(); ++i) {
        for (int j = 0; j <= n() - w(); ++j) {
            int sum = 0;
            for (int k = 0; k < w(); ++k) {
                int x = i + k;
                int y = j + k;
                sum += board_.at(x, y);
                if (sum == w() - 2 && x < n() - 1 && y < n() - 1 && empty_at(x + 1, y + 1) &&
                    board_.at(x, y) == Board::circle) {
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

std::optional<board_pos> Ai_Opponent::left_cross_defence() {
    for (int i = 0; i <= n() - w(); ++i) {
        for (int j = 0; j <= n() - w(); ++j) {
            int sum = 0;
            for (int k = 0; k < w(); ++k) {
                int x = n() - 1 - i - k;
                int y = j + k;
                sum += board_.at(x, y);
                if (sum == w() - 2 && x >= 1 && y < n() - 1 && empty_at(x - 1, y + 1) &&
                    board_.at(x, y) == Board::circle) {
                    return board_pos{x - 1, y + 1};
                }
            }
        }
    }
    return std::nullopt;
}

// Attack along the direction whose line search found the most crosses in a window the circles
// cannot spoil (rows, then columns, then the diagonals on equal counts). Rows and columns offer
// the first W - 1 cells of that window, the diagonals all W.
std::optional<AiMove> Ai_Opponent::attack() {
    const LineChoice rows = board_.horizontal_attack_best(Board::cross);
    const LineChoice columns = board_.vertical_attack_best(Board::cross);
    const LineChoice down = board_.right_cross_attack_best(Board::cross);
    const LineChoice up = board_.left_cross_attack_best(Board::cross);
    const LineChoice* best = &rows;
    for (const LineChoice* c : {&columns, &down, &up}) {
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

AiMove Ai_Opponent::random_move() {
    std::vector<board_pos> empty;
    for (int x = 0; x < n(); ++x) {
        for (int y = 0; y < n(); ++y) {
            if (board_.at(x, y) == Board::empty && state_.opponent_turn) {
                empty.push_back({x, y});
            }
        }
    }
    return AiMove{pick(empty), false, "[AI]-RANDOM MOVE"};
}

board_pos Ai_Opponent::pick(const std::vector<board_pos>& cells) {
    if (cells.empty()) {
        throw std::runtime_error("no empty cell to choose from");
    }
    int index = draw_(0, static_cast<int>(cells.size()));
    if (index < 0 || index >= static_cast<int>(cells.size())) {
        throw std::out_of_range("random draw outside the candidate list");
    }
    return cells[static_cast<std::size_t>(index)];
}

} // namespace match
