#include "nine_board/NineBoard_Ai_Controller.h"

#include <array>

namespace nine_board {

namespace {

struct Line {
    int first;
    int middle;
    int last;
};

// The eight lines in the order the win line is looked up. The other diagonal runs from the
// bottom-left corner up to the top-right one, so the drawn line starts at cell 6.
constexpr std::array<Line, 8> lines{{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {0, 3, 6},
    {1, 4, 7},
    {2, 5, 8},
    {0, 4, 8},
    {6, 4, 2},
}};

bool holds(const Grid& board, const Line& line, Mark player) {
    return cell_at(board, line.first) == player && cell_at(board, line.middle) == player &&
           cell_at(board, line.last) == player;
}

} // namespace

bool Special_Ai_Controller::Check_Win(const Grid& board, Mark player) {
    for (const Line& line : lines) {
        if (holds(board, line, player)) {
            return true;
        }
    }
    return false;
}

std::pair<int, int> Special_Ai_Controller::Win_Line_Point(const Grid& board, Mark player) {
    for (const Line& line : lines) {
        if (holds(board, line, player)) {
            return {line.first, line.last};
        }
    }
    return {0, 0};
}

void Special_Ai_Controller::Move(Grid& board, int x, int y) {
    board[x][y] = cross_mark;
}

} // namespace nine_board
