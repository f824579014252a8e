#include "nine_board/NineBoard_Match.h"

#include "nine_board/NineBoard_Ai_Controller.h"

#include <string>

namespace nine_board {

Special_Match::Special_Match(Log_Line log) : log_(std::move(log)) {
    for (int position = 0; position < 9; ++position) {
        boards[position].position = position;
        All_Game_Board.push_back(position);
    }
}

int Special_Match::list_index_of(int position) const {
    for (std::size_t i = 0; i < All_Game_Board.size(); ++i) {
        if (All_Game_Board[i] == position) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Special_Match::human_move(int position, int cell) {
    if (end_flag || position < 0 || position > 8) {
        return false;
    }
    Small_Board& small = boards[position];
    if (small.end_game || !small.is_empty_cell(cell)) {
        return false;
    }
    // Taken before the boards are settled: if this move finishes the board, the same place
    // in the list then names the next board in play (or lies past the end).
    last_board = list_index_of(position);
    log(std::to_string(last_board));
    cell_at(small.board, cell) = human;
    return true;
}

std::vector<Settled_Board> Special_Match::check_winner() {
    std::vector<Settled_Board> settled;
    // After a removal the scan goes on with the next place, so the board that moved up is
    // looked at on the next call; a move can only finish the board it was made on.
    for (std::size_t i = 0; i < All_Game_Board.size(); ++i) {
        Small_Board& small = boards[All_Game_Board[i]];
        Mark claimed;
        if (Special_Ai_Controller::Check_Win(small.board, human)) {
            claimed = human;
        } else if (Special_Ai_Controller::Check_Win(small.board, bot)) {
            claimed = bot;
        } else if (small.check_full(log_)) {
            claimed = empty_mark;
        } else {
            continue;
        }
        small.end_game = true;
        settled.push_back({small.position, claimed, master_board_set(small.position, claimed)});
        All_Game_Board.erase(All_Game_Board.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return settled;
}

std::optional<End_Id> Special_Match::master_board_set(int position, Mark player) {
    master_board[position / 3][position % 3] = player;
    return check_move_master_board();
}

std::optional<End_Id> Special_Match::check_move_master_board() {
    if (end_flag) {
        return std::nullopt;
    }
    if (Special_Ai_Controller::Check_Win(master_board, human)) {
        log("HUMAN WIN");
        end_flag = true;
        return player_wins;
    }
    if (Special_Ai_Controller::Check_Win(master_board, bot)) {
        log("BOT WIN");
        end_flag = true;
        return computer_wins;
    }
    return std::nullopt;
}

std::optional<End_Id> Special_Match::poll_draw() {
    if (!All_Game_Board.empty() || end_flag) {
        return std::nullopt;
    }
    end_flag = true;
    return match_drawn;
}

int Special_Match::get_child_nr(int x, int y) {
    if (x < 0 || x > 2 || y < 0 || y > 2) {
        return -1;
    }
    return x * 3 + y;
}

void Special_Match::log(std::string_view line) const {
    if (log_) {
        log_(line);
    }
}

} // namespace nine_board
