#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "ui/Listening.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine
namespace match {
class Game_Engine;
}

namespace ui {

class Skins_Engine;
class sounds_control;

// The board of the single-device match on screen. It owns the cells (named "row:column",
// placing a mark when pressed) and the win line, and listens to the match controller: a mark
// placed, the cells locked while the computer thinks, an undo, the end of the match. The skin's
// board and win line templates come from the skins controller, which asks for the cells once
// the skin is on. The turn selector's marker glides towards the side to move.
class Board_View : public engine::Component {
public:
    Board_View();

    // Wired by the scene builder.
    match::Game_Engine* GE = nullptr;
    Skins_Engine* SE = nullptr;
    sounds_control* Audio = nullptr;

    std::vector<engine::Button*> buttons_board;
    // A mark's side as a share of a cell's side.
    float cross_and_cirlce_size = 0.8F;
    float prefab_size = 0.0F;
    // Where the win line's head is going, and the particles that follow it.
    engine::Vec2 end_point;
    engine::GameObject* win_line_particle = nullptr;

    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;

    // Makes the cells of the match's board in the skin's board, with the marks that stand.
    // Called once at the match start, and again when a skin change brings a new board.
    void create_board();
    // The cells again with every mark in place (after an undo or a mark set from outside).
    void refresh_board();
    // The skin's board is about to go, and its cells with it.
    void forget_cells() { buttons_board.clear(); }
    engine::Button* cell(int x, int y) const;

    void change_selector();
    void draw_win_line();

private:
    engine::Button* make_cell(int i, int j);
    void show_mark(int x, int y, int mark);
    void on_mark_placed();
    void on_cells_enabled();
    void on_undone();
    void on_match_ended();
    void restart_selector_particles();
    void color_trail(bool won);
    void pick_line_particle(bool won);
    engine::GameObject* win_line_part(const char* name) const;

    Listening listening_;
};

} // namespace ui
