#include "online/MPBoard.h"

#include "online/MPUtils.h"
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

// Run counters restart at every line, so a run never continues from the end of one row into
// the next; a run longer than the win length is reported by its first winSize cells.
bool MPBoard::CheckRowsAndColumns(const services::RoomPlayer& player) {
    const int actor = player.actor_number;
    for (int i = 0; i < size; ++i) {
        int row_run = 0;
        int column_run = 0;
        for (int j = 0; j < size; ++j) {
            row_run = Board[i][j] == actor ? row_run + 1 : 0;
            column_run = Board[j][i] == actor ? column_run + 1 : 0;
            if (row_run >= winSize_) {
                FoundLine({i, j - winSize_ + 1}, {i, j});
                return true;
            }
            if (column_run >= winSize_) {
                FoundLine({j - winSize_ + 1, i}, {j, i});
                return true;
            }
        }
    }
    return false;
}

// A diagonal is found from its top cell, down-right before down-left for the same cell.
bool MPBoard::CheckDiagonals(const services::RoomPlayer& player) {
    const int actor = player.actor_number;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            if (Board[i][j] != actor) {
                continue;
            }
            for (int k = 1; i + k < size && j + k < size && Board[i + k][j + k] == actor;) {
                if (++k >= winSize_) {
                    WinLineStartPos = {i, j};
                    WinLineEndPos = {i + winSize_ - 1, j + winSize_ - 1};
                    return true;
                }
            }
            for (int m = 1; i + m < size && j - m >= 0 && Board[i + m][j - m] == actor;) {
                if (++m >= winSize_) {
                    WinLineStartPos = {i, j};
                    WinLineEndPos = {i + winSize_ - 1, j - winSize_ + 1};
                    return true;
                }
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
