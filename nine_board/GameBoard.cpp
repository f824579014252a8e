/*
 * Joins one board on screen to its marks in the match, which it looks up by the object's name on
 * each use. A press on an empty cell goes to the match first, then through the cell names into the
 * grid, and back out as a drawn mark. The controller then settles the boards and starts the
 * computer's turn. start() must find the controller before the model is used.
 */
#include "nine_board/GameBoard.h"

#include "nine_board/NineBoard_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

#include <charconv>
#include <string>

namespace nine_board {

namespace {

std::string letter(Mark mark) {
    return std::string(1, mark);
}

} // namespace

void GameBoard::start() {
    SE = engine::SceneManager::find_object_of_type<Special_Engine>();
    if (!SE || position() < 0) {
        engine::Log::error("GameBoard '" + game_object().name() +
                           "' needs a match controller and a name from 0 to 8");
        set_enabled(false);
        return;
    }
    erase_all_spaces();
}

int GameBoard::position() const {
    const std::string& name = game_object().name();
    int value = -1;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must be the number: "4" gives 4, while "4a" leaves text unread and "12" is
    // out of range, so both give -1.
    if (ec != std::errc{} || end != name.data() + name.size() || value < 0 || value > 8) {
        return -1;
    }
    return value;
}

Small_Board& GameBoard::model() const {
    return SE->match.boards[static_cast<std::size_t>(position())];
}

bool GameBoard::end_game() const {
    return model().end_game;
}

int GameBoard::cell_index(const engine::GameObject& bt) const {
    for (int k = 0; k < 9; ++k) {
        if (view_board[k / 3][k % 3] == &bt) {
            return k;
        }
    }
    return -1;
}

void GameBoard::Human_Turn(engine::GameObject& bt) {
    if (!SE || bt.name() != "n" || end_game()) {
        return;
    }
    if (!SE->match.human_move(position(), cell_index(bt))) {
        return;
    }
    // The rename must come before the update below, which copies names into the grid: a cell still
    // called "n" would be written back as empty.
    bt.set_name(letter(human));
    update_game_board_from_view();
    SE->play_sound(SE->O_Put_Clip);
    SE->check_winner();
    SE->AI_Turn();
}

void GameBoard::erase_all_spaces() {
    model().erase_all_spaces();
    for (auto& row : view_board) {
        for (engine::GameObject* cell : row) {
            if (cell) {
                cell->set_name(letter(empty_mark));
            }
        }
    }
}

void GameBoard::update_game_board_from_view() {
    Grid& board = model().board;
    for (int k = 0; k < 9; ++k) {
        engine::GameObject* cell = view_board[k / 3][k % 3];
        if (!cell) {
            continue;
        }
        const std::string& name = cell->name();
        if (name == "n" || name == "x" || name == "o") {
            cell_at(board, k) = name[0];
        } else {
            // The grid keeps its old mark here, and UpdateView then renames the cell after it, so
            // an odd name is logged once and replaced.
            engine::Log::warning("cell " + std::to_string(k) + " of board " + game_object().name() +
                                 " is named '" + name + "', which is no mark; keeping " +
                                 letter(cell_at(board, k)));
        }
    }
    UpdateView();
}

void GameBoard::UpdateView() {
    const Grid& board = model().board;
    for (int k = 0; k < 9; ++k) {
        engine::GameObject* cell = view_board[k / 3][k % 3];
        if (!cell) {
            continue;
        }
        Mark mark = cell_at(board, k);
        // A drawn mark is a child of its cell, so the child count stops a second copy when the
        // view is refreshed again.
        if ((mark == cross_mark || mark == circle_mark) && cell->child_count() == 0) {
            SE->place_mark(*cell, mark == cross_mark ? SE->X_Prefab : SE->O_Prefab);
        }
        cell->set_name(letter(mark));
    }
}

bool GameBoard::check_full() const {
    return model().check_full([](std::string_view line) { engine::Log::info(line); });
}

} // namespace nine_board
