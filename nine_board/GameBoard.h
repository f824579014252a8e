#pragma once

#include "nine_board/Marks.h"
#include "nine_board/Small_Board.h"
#include "platform/engine/Component.h"

#include <array>

namespace engine {
class GameObject;
}

namespace nine_board {

class Special_Engine;

// One small board on screen. Its object is named after its master position ("0".."8") and
// its nine children are the cell buttons, row by row; each cell's name mirrors its mark
// ("n", "x" or "o"), so the names and the rules' marks are kept in step both ways.
class GameBoard : public engine::Component {
public:
    // The cell buttons, row by row (cell k at [k / 3][k % 3]), wired by the scene builder.
    std::array<std::array<engine::GameObject*, 3>, 3> view_board{};
    Special_Engine* SE = nullptr;

    void start() override;

    // The master position this board stands for, from its object's name; -1 when the name is
    // not a position.
    int position() const;
    // The board's marks and finished flag, kept by the match.
    Small_Board& model() const;
    bool end_game() const;

    // A cell button of this board was pressed.
    void Human_Turn(engine::GameObject& bt);

    void erase_all_spaces();
    // Sets each mark from its cell's name, then refreshes the view.
    void update_game_board_from_view();
    // Shows a mark in each crossed or circled cell that has none yet and names every cell
    // after its mark.
    void UpdateView();
    bool check_full() const;

private:
    int cell_index(const engine::GameObject& bt) const;
};

} // namespace nine_board
