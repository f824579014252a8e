#include "online/MPBoard.h"

#include "online/MPUtils.h"
#include "platform/engine/LineRules.h"
#include "platform/engine/Log.h"

#include <string>

namespace online {

MPBoard::MPBoard(match::GameMode mode) {
    auto [board_size, win_size] = MPUtils::GetSizesForGameMode(mode);
    size = board_size;
    winSize_ = win_size;
    Board.assign(static_cast<std::size_t>(size),
                 std::vector<int>(static_cast<std::size_t>(size), -1));
}

void MPBoard::CheckWin(const Members& members) {
    for (const auto& member : members) {
        if (CheckRowsAndColumns(member) || CheckDiagonals(member)) {
            auto listeners = OnPlayerWon;
            for (auto& listener : listeners) {
                listener(member);
            }
            return;
        }
    }
}

void MPBoard::CheckWinClient(const Members& members) {
    // Both scans always run: when one move completes a row or column and a diagonal together,
    // this peer keeps the diagonal, written last.
    for (const auto& member : members) {
        CheckRowsAndColumns(member);
        CheckDiagonals(member);
    }
}

void MPBoard::CheckDraw() {
    for (const auto& row : Board) {
        for (int cell : row) {
            if (cell == -1) {
                return;
            }
        }
    }
    auto listeners = OnDraw;
    for (auto& listener : listeners) {
        listener();
    }
}

// Lines are the line rules'; this board keeps its own order of looking, which both peers
// share, so that they draw the same line when a move completes two.

// Row i's line ending at column j, then column i's ending at row j, for j left to right: a
// run longer than the win length is reported by its first winSize cells.
bool MPBoard::CheckRowsAndColumns(const services::RoomPlayer& player) {
    using engine::line_rules::Direction;
    auto owns = [&](int row, int col) { return Board[row][col] == player.actor_number; };
    for (int i = 0; i < size; ++i) {
        for (int j = winSize_ - 1; j < size; ++j) {
            const int start = j - winSize_ + 1;
            if (engine::line_rules::holds(size, {i, start, Direction::Horizontal, winSize_},
                                          owns)) {
                FoundLine({i, start}, {i, j});
                return true;
            }
            if (engine::line_rules::holds(size, {start, i, Direction::Vertical, winSize_}, owns)) {
                FoundLine({start, i}, {j, i});
                return true;
            }
        }
    }
    return false;
}

// A diagonal is found from its top cell, down-right before down-left for the same cell (a
// down-left line is the up-right line from its bottom cell).
bool MPBoard::CheckDiagonals(const services::RoomPlayer& player) {
    using engine::line_rules::Direction;
    auto owns = [&](int row, int col) { return Board[row][col] == player.actor_number; };
    const int last = winSize_ - 1;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            if (engine::line_rules::holds(size, {i, j, Direction::DownRight, winSize_}, owns)) {
                WinLineStartPos = {i, j};
                WinLineEndPos = {i + last, j + last};
                return true;
            }
            if (engine::line_rules::holds(size, {i + last, j - last, Direction::UpRight, winSize_},
                                          owns)) {
                WinLineStartPos = {i, j};
                WinLineEndPos = {i + last, j - last};
                return true;
            }
        }
    }
    return false;
}

void MPBoard::FoundLine(BoardPos start, BoardPos end) {
    WinLineStartPos = start;
    WinLineEndPos = end;
    engine::Log::info("//////////THIS IS START POS: " + std::to_string(start.x) + ":" +
                      std::to_string(start.y));
    engine::Log::info("//////////THIS IS END POS: " + std::to_string(end.x) + ":" +
                      std::to_string(end.y));
}

std::pair<int, int> MPBoard::GetIndexes(int index) const {
    // A board of an unknown mode has no cells, and no index names one.
    if (size <= 0) {
        return {-1, -1};
    }
    return {index / size, index % size};
}

int MPBoard::GetChildNr(int row, int col) const {
    return col + row * size;
}

void MPBoard::PrintBoard() const {
    for (const auto& row : Board) {
        std::string line;
        for (int cell : row) {
            line += std::to_string(cell) + " ";
        }
        engine::Log::info(line);
    }
}

} // namespace online
