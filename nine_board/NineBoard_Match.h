#pragma once

#include "nine_board/Marks.h"
#include "nine_board/Small_Board.h"

#include <array>
#include <optional>
#include <vector>

namespace nine_board {

// How a match ends, as the end routine numbers it.
enum End_Id { player_wins = 0, computer_wins = 1, match_drawn = 2 };

// A small board that a move finished: who claimed its master cell (`human`, `bot`, or
// `empty_mark` for a dead board) and whether that claim completed a master line.
struct Settled_Board {
    int position = 0;
    Mark claimed = empty_mark;
    std::optional<End_Id> ends_match;
};

// The state and rules of one nine-board match, apart from its widgets: the nine small boards,
// the master board of claims, the list of boards still in play and the counters the computer
// opponent reads. The match controller component mirrors it on screen.
class Special_Match {
public:
    explicit Special_Match(Log_Line log = {});

    // The small boards by master position.
    std::array<Small_Board, 9> boards;
    // Claimed master cells: `human`, `bot`, 'n' for a dead board, zero for a board in play.
    Grid master_board = filled_grid(in_play_mark);
    // Master positions of the unfinished small boards, in board order.
    std::vector<int> All_Game_Board;
    // Place in All_Game_Board of the board the player last played on.
    int last_board = 0;
    // Computer turns since its last weak move.
    int turn_nr = 0;
    // The computer's level: 2, 4, 6 or 8.
    int progress = 2;
    bool end_flag = false;

    Small_Board& board_in_list(int index) { return boards[All_Game_Board.at(index)]; }
    const Small_Board& board_in_list(int index) const { return boards[All_Game_Board.at(index)]; }
    // Place of a board in All_Game_Board, or -1 once it is finished.
    int list_index_of(int position) const;

    // The player's touch on `cell` (0..8) of the board at `position`. Places a circle and
    // remembers the board in last_board; false, changing nothing, when the match is over, the
    // board is finished or the cell is taken. The caller settles the boards afterwards.
    bool human_move(int position, int cell);

    // Settles every board in play after a move: a line claims the master cell for its owner, a
    // full board dies; finished boards leave All_Game_Board. A claim that completes a master
    // line ends the match.
    std::vector<Settled_Board> check_winner();

    // Claims the master cell of the board at `position` and checks the master board.
    std::optional<End_Id> master_board_set(int position, Mark player);
    std::optional<End_Id> check_move_master_board();

    // Once every board is finished without a master line the match is drawn; reports it once.
    std::optional<End_Id> poll_draw();

    // Master position of the cell [x][y], or -1 off the board.
    static int get_child_nr(int x, int y);

private:
    void log(std::string_view line) const;

    Log_Line log_;
};

} // namespace nine_board
