// The fast decision against the plain one kept in PlainOpponent, on many random positions of
// every board size and win length, fresh and in mid-game, with every setting the decision
// reads. Both sides draw from generators seeded alike, so a difference in the number or order
// of draws shows up as a different move or a different draw log.
#include "PlainOpponent.h"
#include "match/Ai_Opponent.h"
#include "match/Board.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using match::Ai_Opponent;
using match::AiMove;
using match::AiState;
using match::Board;
using match::board_pos;
using match_reference::PlainOpponent;

namespace {

// Everything a decision can be seen by: its move or its failure, its log lines, its draws,
// the state it leaves, and the board with the line ends its trial checks left behind.
struct Outcome {
    std::string result;
    std::vector<std::string> log;
    std::vector<std::string> draws;
    int moves = 0;
    bool ai_first_move = false;
    std::vector<int> cells;
    board_pos line_start;
    board_pos line_end;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct Position {
    Board board{3, 3};
    AiState state;
    unsigned draw_seed = 0;
    bool faulty_draws = false; // a draw may fall outside its range
};

template <class Opponent>
Outcome decide(Position setup) {
    Outcome out;
    std::mt19937 rng(setup.draw_seed);
    auto draw = [&](int min, int max) {
        int lo = setup.faulty_draws ? min - 1 : min;
        int hi = setup.faulty_draws ? max : max - 1;
        int v = std::uniform_int_distribution<int>(lo, hi)(rng);
        out.draws.push_back(std::to_string(min) + "," + std::to_string(max) + "->" +
                            std::to_string(v));
        return v;
    };
    Opponent ai(setup.board, setup.state, draw,
                [&](const std::string& line) { out.log.push_back(line); });
    try {
        AiMove move = ai.choose();
        out.result = std::to_string(move.cell.x) + ":" + std::to_string(move.cell.y) +
                     (move.chosen ? " chosen " : " random ") + move.log_after;
    } catch (const std::exception& e) {
        out.result = std::string("failed: ") + typeid(e).name() + " " + e.what();
    }
    out.moves = setup.state.moves;
    out.ai_first_move = setup.state.ai_first_move;
    for (int x = 0; x < setup.board.size(); ++x) {
        for (int y = 0; y < setup.board.size(); ++y) {
            out.cells.push_back(setup.board.at(x, y));
        }
    }
    out.line_start = setup.board.win_line_start;
    out.line_end = setup.board.win_line_end;
    return out;
}

std::string describe(const Position& s) {
    std::ostringstream text;
    text << s.board.size() << "x" << s.board.size() << " win " << s.board.win_line() << " rate "
         << s.state.mistake_percent << " interval " << s.state.mistake_interval << " moves "
         << s.state.moves << " random " << s.state.random_moves << " adventure "
         << s.state.adventure << " level " << s.state.current_level << " turn "
         << s.state.opponent_turn << " first " << s.state.ai_first_move << " faulty "
         << s.faulty_draws << "\n";
    for (int x = 0; x < s.board.size(); ++x) {
        for (int y = 0; y < s.board.size(); ++y) {
            int v = s.board.at(x, y);
            text << (v == Board::circle ? 'O' : v == Board::cross ? 'X' : '.');
        }
        text << "\n";
    }
    return text.str();
}

// Marks placed in turns, circles first, until `marks` are down or a line is complete: the
// positions a match passes through. Sometimes the play carries on past a line, which only an
// unusual flow reaches but the decision must still treat as before.
void play_out(Board& b, int marks, bool past_lines, std::mt19937& rng) {
    int side = Board::circle;
    for (int placed = 0; placed < marks; ++placed) {
        std::vector<board_pos> empty;
        for (int x = 0; x < b.size(); ++x) {
            for (int y = 0; y < b.size(); ++y) {
                if (b.at(x, y) == Board::empty) {
                    empty.push_back({x, y});
                }
            }
        }
        if (empty.empty()) {
            return;
        }
        board_pos p = empty[std::uniform_int_distribution<std::size_t>(0, empty.size() - 1)(rng)];
        b.set(p.x, p.y, side);
        side = -side;
        Board probe = b;
        if (!past_lines &&
            (probe.check_win_ai(Board::circle) || probe.check_win_ai(Board::cross))) {
            return;
        }
    }
}

Position random_setup(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };
    Position s;
    // Now and then a size outside the game's range, which takes the decision's general path.
    static const int odd_sizes[] = {1, 2, 12};
    int size = chance(3) ? odd_sizes[pick(0, 2)] : pick(3, 11);
    // Mostly the lengths levels and custom games use, now and then any length, even one
    // longer than the board.
    int win = chance(80) ? std::min(size, pick(3, 6)) : pick(1, size + 2);
    s.board = Board(size, win);
    int cells = size * size;
    int marks = chance(15) ? pick(0, 2) : chance(50) ? pick(0, cells / 3) : pick(0, cells);
    play_out(s.board, marks, chance(10), rng);

    static const int rates[] = {1, 5, 10, 11, 20, 25, 33, 50, 51, 75, 99, 100};
    s.state.mistake_percent = rates[pick(0, std::size(rates) - 1)];
    s.state.mistake_interval = std::max(1, 100 / s.state.mistake_percent);
    s.state.moves = pick(0, s.state.mistake_interval + 1);
    s.state.random_moves = chance(5);
    s.state.adventure = chance(30);
    s.state.current_level = pick(0, 8);
    s.state.very_easy_levels = chance(80) ? 5 : pick(0, 3);
    s.state.opponent_turn = chance(90);
    s.state.ai_first_move = chance(10);
    s.board.win_line_start = {pick(0, size - 1), pick(0, size - 1)};
    s.board.win_line_end = {pick(0, size - 1), pick(0, size - 1)};
    s.draw_seed = static_cast<unsigned>(rng());
    s.faulty_draws = chance(3);
    return s;
}

TEST(AiDifferentialTest, DecidesAsThePlainDecisionOnRandomPositions) {
    std::mt19937 rng(20261224);
    for (int i = 0; i < 6000; ++i) {
        Position s = random_setup(rng);
        Outcome fast = decide<Ai_Opponent>(s);
        Outcome plain = decide<PlainOpponent>(s);
        ASSERT_EQ(fast.result, plain.result) << "case " << i << "\n" << describe(s);
        ASSERT_EQ(fast, plain) << "case " << i << " (" << fast.result << ")\n" << describe(s);
    }
}

// The board's own scans, which the draw rule and the attack use, against the plain ones.
TEST(AiDifferentialTest, BoardScansMatchThePlainScansOnRandomPositions) {
    using Direction = PlainOpponent::Direction;
    const Direction directions[] = {Direction::Vertical, Direction::Horizontal,
                                    Direction::RightCross, Direction::LeftCross};
    int (Board::*checks[])() = {&Board::check_vertical_win, &Board::check_horizontal_win,
                                &Board::check_right_cross_win, &Board::check_left_cross_win};
    match::LineChoice (Board::*searches[])(int)
        const = {&Board::vertical_attack_best, &Board::horizontal_attack_best,
                 &Board::right_cross_attack_best, &Board::left_cross_attack_best};
    auto same = [](const match::LineChoice& a, const match::LineChoice& b) {
        return a.line == b.line && a.count == b.count && a.start == b.start && a.column == b.column;
    };
    std::mt19937 rng(1224);
    for (int i = 0; i < 3000; ++i) {
        Position s = random_setup(rng);
        Board plain_board = s.board;
        AiState state = s.state;
        PlainOpponent plain(plain_board, state, nullptr, nullptr);
        bool open = false;
        for (int d = 0; d < 4; ++d) {
            ASSERT_EQ((s.board.*checks[d])(), plain.check(directions[d]))
                << "case " << i << " direction " << d << "\n"
                << describe(s);
            ASSERT_EQ(s.board.win_line_start, plain_board.win_line_start) << "case " << i;
            ASSERT_EQ(s.board.win_line_end, plain_board.win_line_end) << "case " << i;
            for (int side : {Board::circle, Board::cross}) {
                match::LineChoice expected = plain.attack_best(directions[d], side);
                ASSERT_TRUE(same((s.board.*searches[d])(side), expected))
                    << "case " << i << " direction " << d << " side " << side << "\n"
                    << describe(s);
                open = open || expected.found();
            }
        }
        ASSERT_EQ(s.board.any_feasible_window(), open) << "case " << i << "\n" << describe(s);
    }
}

} // namespace
