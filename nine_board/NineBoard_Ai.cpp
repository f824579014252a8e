/*
 * Chooses and places the computer's cross. play_turn counts the turn, lets Sub_board pick a board,
 * then takes a cell from tactical_cell or, on weak turns and when neither side can win there at
 * once, from weak_cell. The cross is written straight into the match's grid, and the returned move
 * tells the caller which board to redraw. Randomness and logging come in as functions, so the
 * choices depend on the match and the supplied draws.
 */
#include "nine_board/NineBoard_Ai.h"

#include "nine_board/NineBoard_Ai_Controller.h"

#include <string>
#include <vector>

namespace nine_board {

namespace {

constexpr int centre_cell = 4;

} // namespace

std::string_view log_line(Ai_Move_Kind kind) {
    switch (kind) {
    case Ai_Move_Kind::Attack:
        return "AI - ATTACK";
    case Ai_Move_Kind::Defence:
        return "AI - DEFENCE";
    case Ai_Move_Kind::Centre:
        return "AI - RANDOM - CENTER";
    case Ai_Move_Kind::Random:
        return "AI - RANDOM";
    }
    return "AI - RANDOM";
}

// The grid comes in by value, so the trial mark never reaches the match.
bool Special_Ai::wins_with(Grid board, int cell, Mark player) {
    cell_at(board, cell) = player;
    return Special_Ai_Controller::Check_Win(board, player);
}

int Special_Ai::Sub_board(const Special_Match& match, const Random_Int& random) {
    const int count = static_cast<int>(match.All_Game_Board.size());
    // The first board in list order where either side could win at once.
    for (int index = 0; index < count; ++index) {
        const Grid& board = match.board_in_list(index).board;
        for (int cell = 0; cell < 9; ++cell) {
            if (cell_at(board, cell) != empty_mark) {
                continue;
            }
            if (wins_with(board, cell, bot) || wins_with(board, cell, human)) {
                return index;
            }
        }
    }
    // Follow the player, except to the first board of the list.
    if (match.last_board >= 1 && match.last_board < count) {
        return match.last_board;
    }
    return random(0, count);
}

// Two full passes put a win ahead of a block: with o in cells 0 and 1 and x in 3 and 4, cell 5 is
// returned as an attack, although the block at cell 2 comes earlier.
std::optional<Ai_Move_Kind> Special_Ai::tactical_cell(const Grid& board, int& cell) {
    for (int c = 0; c < 9; ++c) {
        if (cell_at(board, c) == empty_mark && wins_with(board, c, bot)) {
            cell = c;
            return Ai_Move_Kind::Attack;
        }
    }
    for (int c = 0; c < 9; ++c) {
        if (cell_at(board, c) == empty_mark && wins_with(board, c, human)) {
            cell = c;
            return Ai_Move_Kind::Defence;
        }
    }
    return std::nullopt;
}

Ai_Move_Kind Special_Ai::weak_cell(const Grid& board, const Random_Int& random, int& cell) {
    // The coin is tossed even when the centre is taken, so a seeded match replays the same.
    if (random(0, 2) == 1 && cell_at(board, centre_cell) == empty_mark) {
        cell = centre_cell;
        return Ai_Move_Kind::Centre;
    }
    std::vector<int> empty_cells;
    for (int c = 0; c < 9; ++c) {
        if (cell_at(board, c) == empty_mark) {
            empty_cells.push_back(c);
        }
    }
    // Needs at least one empty cell. With cells 1, 5 and 8 empty, a draw of 2 takes cell 8.
    cell = empty_cells.at(random(0, static_cast<int>(empty_cells.size())));
    return Ai_Move_Kind::Random;
}

std::optional<Ai_Move> Special_Ai::play_turn(Special_Match& match, const Random_Int& random,
                                             const Log_Line& log) {
    auto write = [&](std::string_view line) {
        if (log) {
            log(line);
        }
    };
    if (match.All_Game_Board.empty() || match.end_flag) {
        write("END GAME");
        return std::nullopt;
    }
    match.turn_nr += 1;
    Ai_Move move;
    move.list_index = Sub_board(match, random);
    write(std::to_string(move.list_index));
    Small_Board& small = match.board_in_list(move.list_index);
    move.position = small.position;

    // At progress 3, turns 1 and 2 use tactics, and turn 3 is weak and restarts the count.
    // Sub_board has already run, so a weak turn still goes to a threatened board and is weak only
    // in its choice of cell.
    move.weak = match.turn_nr == match.progress;
    if (move.weak) {
        match.turn_nr = 0;
    }
    std::optional<Ai_Move_Kind> kind;
    if (!move.weak) {
        kind = tactical_cell(small.board, move.cell);
    }
    move.kind = kind ? *kind : weak_cell(small.board, random, move.cell);

    Special_Ai_Controller::Move(small.board, move.cell / 3, move.cell % 3);
    write(log_line(move.kind));
    return move;
}

} // namespace nine_board
