#include "match/Ai_Opponent.h"

#include "match/Cell_Bits.h"

#include <algorithm>
#include <array>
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

// The four directions of the line checks, in the order they are tried: down a column, along a
// row, down-right, up-right. On the cell bits a direction is an index step (x * n + y), and a
// move along it keeps only the cells whose neighbour that way is on the board, so that no run
// wraps from one row into the next.
struct Lanes {
    int n = 0;
    Cell_Bits cells;
    int step[4] = {};
    Cell_Bits has_next[4];
    Cell_Bits has_previous[4];

    // The cells whose next cell along d is in m.
    Cell_Bits before(Cell_Bits m, int d) const {
        return (step[d] > 0 ? m.down(step[d]) : m.up(-step[d])) & has_next[d];
    }
    // The cells whose previous cell along d is in m.
    Cell_Bits after(Cell_Bits m, int d) const {
        return (step[d] > 0 ? m.up(step[d]) : m.down(-step[d])) & has_previous[d];
    }
};

constexpr int smallest_lanes = 2;
constexpr int largest_lanes = 11; // 121 cells; 12x12 would not fit the cell bits

const Lanes& lanes_of(int n) {
    static const auto tables = [] {
        std::array<Lanes, largest_lanes + 1> all{};
        for (int size = smallest_lanes; size <= largest_lanes; ++size) {
            Lanes& l = all[static_cast<std::size_t>(size)];
            l.n = size;
            l.cells = Cell_Bits::first(size * size);
            const int dx[4] = {1, 0, 1, -1};
            const int dy[4] = {0, 1, 1, 1};
            for (int d = 0; d < 4; ++d) {
                l.step[d] = dx[d] * size + dy[d];
                for (int x = 0; x < size; ++x) {
                    for (int y = 0; y < size; ++y) {
                        auto inside = [&](int i, int j) {
                            return i >= 0 && j >= 0 && i < size && j < size;
                        };
                        if (inside(x + dx[d], y + dy[d])) {
                            l.has_next[d].set(x * size + y);
                        }
                        if (inside(x - dx[d], y - dy[d])) {
                            l.has_previous[d].set(x * size + y);
                        }
                    }
                }
            }
        }
        return all;
    }();
    return tables[static_cast<std::size_t>(n)];
}

// The runs of one side along the four directions: back[d][k] holds the cells whose k previous
// cells along d all hold the side's mark (whatever the cell itself holds), ahead[d][k] those
// whose k next cells do.
struct Runs {
    Cell_Bits back[4][largest_lanes + 1];
    Cell_Bits ahead[4][largest_lanes + 1];

    Runs(const Lanes& l, Cell_Bits marks, int w) {
        for (int d = 0; d < 4; ++d) {
            back[d][0] = ahead[d][0] = l.cells;
            for (int k = 1; k < w; ++k) {
                back[d][k] = l.after(marks & back[d][k - 1], d);
                ahead[d][k] = l.before(marks & ahead[d][k - 1], d);
            }
        }
    }

    // The cells where a mark of the side would sit in a complete window along d.
    Cell_Bits completing(int d, int w) const {
        Cell_Bits c;
        for (int k = 0; k < w; ++k) {
            c |= back[d][k] & ahead[d][w - 1 - k];
        }
        return c;
    }
};

Cell_Bits marks_of(const Board& b, int side) {
    Cell_Bits m;
    for (int x = 0; x < b.size(); ++x) {
        for (int y = 0; y < b.size(); ++y) {
            if (b.at(x, y) == side) {
                m.set(x * b.size() + y);
            }
        }
    }
    return m;
}

// Whether a complete window of `marks` exists: a mark whose W - 1 next cells along some
// direction hold the same mark.
bool holds_line(const Runs& runs, Cell_Bits marks, int w) {
    for (int d = 0; d < 4; ++d) {
        if ((marks & runs.ahead[d][w - 1]).any()) {
            return true;
        }
    }
    return false;
}

} // namespace

// The first empty cell, row by row, where a mark of `side` completes a line. The trial checks
// leave the ends of the line they meet in the board; like them, this leaves the ends of the
// line completed by the last trial that completed one.
//
// On a board that holds no complete line yet, a mark completes one exactly when it sits in a
// window whose other W - 1 cells hold the side's marks: when, along some direction, it has k
// marks of its side just before it and W - 1 - k just after. The cell bits find those cells
// for the whole board at once, instead of a trial mark and four line checks per cell. The first
// direction in check order that completes decides the ends, and within it the check's scan
// meets first the window that reaches furthest back along the run.
std::optional<board_pos> Ai_Opponent::completing_cell(int side) {
    // The runs are kept up to W - 1 long, at most the board's size.
    if (n() < smallest_lanes || n() > largest_lanes || w() > n()) {
        return completing_cell_by_checks(side);
    }
    const Lanes& l = lanes_of(n());
    const Cell_Bits own = marks_of(board_, side);
    const Cell_Bits other = marks_of(board_, -side);
    const Runs runs(l, own, w());
    if (holds_line(runs, own, w()) || holds_line(Runs(l, other, w()), other, w())) {
        return completing_cell_by_checks(side);
    }
    Cell_Bits completing[4];
    Cell_Bits any;
    const Cell_Bits empty = Cell_Bits{~(own.low | other.low), ~(own.high | other.high)} & l.cells;
    for (int d = 0; d < 4; ++d) {
        completing[d] = runs.completing(d, w()) & empty;
        any |= completing[d];
    }
    if (!any.any()) {
        return std::nullopt;
    }
    // When the computer is not to move, every trial is made and the last one's ends stay.
    const int cell = state_.opponent_turn ? any.lowest() : any.highest();
    const int d = static_cast<int>(std::find_if(std::begin(completing), std::end(completing),
                                                [&](Cell_Bits c) { return c.test(cell); }) -
                                   std::begin(completing));
    int back = w() - 1;
    while (!runs.back[d][back].test(cell)) {
        --back;
    }
    const int step = l.step[d];
    const int start = cell - back * step;
    const int end = start + (w() - 1) * step;
    board_.win_line_start = {start / n(), start % n()};
    board_.win_line_end = {end / n(), end % n()};
    if (!state_.opponent_turn) {
        return std::nullopt;
    }
    return board_pos{cell / n(), cell % n()};
}

// The same with a trial mark and the four line checks per empty cell: for boards the cell bits
// do not cover, and for a board that already holds a complete line, where the checks may stop
// at that line instead.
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
