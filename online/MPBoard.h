#pragma once

#include "match/GameMode.h"
#include "platform/services/Rooms.h"

#include <functional>
#include <utility>
#include <vector>

namespace online {

// The online board: each cell holds the actor number of the room member who marked it, or -1.
// Every peer keeps a copy and applies every placed mark. The master decides the match with
// CheckWin and CheckDraw; the other peer runs CheckWinClient only to learn where the winning
// line lies, so that both can draw it.
//
// The room's members are passed in by the caller (the rooms service's list, ascending actor
// number), which keeps the board free of the service and lets tests hand it any list.
class MPBoard {
public:
    // A cell as (row, column).
    struct BoardPos {
        int x = 0;
        int y = 0;
        friend bool operator==(const BoardPos&, const BoardPos&) = default;
    };

    using Members = std::vector<services::RoomPlayer>;

    std::vector<std::function<void(const services::RoomPlayer&)>> OnPlayerWon;
    std::vector<std::function<void()>> OnDraw;
    std::vector<std::vector<int>> Board; // [row][column]
    int size = 0;

    explicit MPBoard(match::GameMode mode);

    // Raises OnPlayerWon for the first member, in list order, who has a line; nothing else.
    void CheckWin(const Members& members);
    // Runs every scan for every member and keeps the line positions of the last one found.
    void CheckWinClient(const Members& members);
    // Raises OnDraw when no cell is empty.
    void CheckDraw();

    std::pair<int, int> GetIndexes(int index) const;
    int GetChildNr(int row, int col) const;
    // Writes the board to the log, a line a row.
    void PrintBoard() const;

    int winSize() const { return winSize_; }
    BoardPos WinLineStartPos;
    BoardPos WinLineEndPos;

private:
    bool CheckRowsAndColumns(const services::RoomPlayer& player);
    bool CheckDiagonals(const services::RoomPlayer& player);
    void FoundLine(BoardPos start, BoardPos end);

    int winSize_ = 0;
};

} // namespace online
