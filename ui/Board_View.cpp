/*
 * Turns the match controller's events into what the player sees: cells that pass presses on,
 * marks, sounds and the line across the winning marks. start() subscribes and on_destroy()
 * unsubscribes; cells exist only after create_board(), and until then cell() gives null and no
 * mark is drawn. The end of a won or lost match only sets the line up on its first cell;
 * fixed_update() stretches it afterwards, while update() moves the turn marker. Colours, clips and
 * mark templates are read from the current skin at each use.
 */
#include "ui/Board_View.h"

#include "match/Board.h"
#include "match/Game_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/TrailRenderer.h"
#include "platform/services/Services.h"
#include "ui/Skins_Engine.h"
#include "ui/skin.h"
#include "ui/sounds_control.h"

#include <stdexcept>

namespace ui {

using engine::GameObject;
using match::Board;

Board_View::Board_View() {
    // After the match controller, before the skins controller, which asks for the cells.
    set_execution_order(-50);
}

void Board_View::start() {
    if (!GE) {
        return;
    }
    listening_.listen(GE->mark_placed, [this] { on_mark_placed(); });
    listening_.listen(GE->cells_enabled_changed, [this] { on_cells_enabled(); });
    listening_.listen(GE->undone, [this] { on_undone(); });
    listening_.listen(GE->match_ended, [this] { on_match_ended(); });
}

void Board_View::on_destroy() {
    // The handlers capture this view, so they must be off the controller's events before it goes.
    listening_.stop();
}

// Cells are stored row by row: on a 3 by 3 board, (1, 2) is at 1 * 3 + 2 = 5. Null stands for
// coordinates off the board, a missing controller, or cells not made yet or forgotten, so callers
// test the result.
engine::Button* Board_View::cell(int x, int y) const {
    if (!GE || !GE->rules.board.inside(x, y) || buttons_board.empty()) {
        return nullptr;
    }
    return buttons_board[static_cast<std::size_t>(x * GE->rules.board.size() + y)];
}

// A copy of the skin's blank cell under the board, named "row:column", placing a mark when
// pressed.
engine::Button* Board_View::make_cell(int i, int j) {
    GameObject* object = Skins_Engine::current().blank.instantiate(SE->game_board);
    object->set_name(std::to_string(i) + ":" + std::to_string(j));
    auto* button = object->get_component<engine::Button>();
    // GE is used unchecked when the cell is pressed; create_board() tests it before any cell is
    // made.
    button->add_listener([this, button] {
        restart_selector_particles();
        GE->put_block_player(*button);
    });
    return button;
}

void Board_View::create_board() {
    if (!GE || !SE || !SE->game_board) {
        return;
    }
    // Cells of an earlier call go first, so a refresh replaces them instead of adding a second
    // set. After forget_cells() the list is empty and nothing is destroyed here.
    for (engine::Button* b : buttons_board) {
        if (b) {
            GameObject::destroy(&b->game_object());
        }
    }
    const Board& board = GE->rules.board;
    int n = board.size();
    buttons_board.assign(static_cast<std::size_t>(n * n), nullptr);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            engine::Button* button = make_cell(i, j);
            // Two separate switches: interactable is per cell and shuts out taken ones, while
            // enabling follows the controller's lock on the whole board.
            button->interactable = board.at(i, j) == Board::empty;
            button->set_enabled(GE->cells_enabled());
            buttons_board[static_cast<std::size_t>(i * n + j)] = button;
        }
    }
    skin& look = Skins_Engine::current();
    // With a board 600 units wide and n = 3, a cell is 200 units and a mark 0.8 * 200 = 160. The
    // size is written into the skin's own templates, so this must come before the show_mark()
    // calls below, which instantiate them.
    float cell_side = SE->game_board->rect().size.x / static_cast<float>(n);
    prefab_size = cross_and_cirlce_size * cell_side;
    look.circle_prefab.rect.size = {prefab_size, prefab_size};
    look.cross_prefab.rect.size = {prefab_size, prefab_size};
    if (auto* grid = SE->game_board->get_component<engine::GridLayoutGroup>()) {
        grid->cell_size = {cell_side, cell_side};
        grid->constraint_count = n;
        // Cell positions are known at once, with or without a window: the win line starts
        // from them.
        grid->arrange();
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (board.at(i, j) != Board::empty) {
                show_mark(i, j, board.at(i, j));
            }
        }
    }
}

void Board_View::refresh_board() {
    create_board();
}

void Board_View::show_mark(int x, int y, int mark) {
    engine::Button* button = cell(x, y);
    if (!button) {
        return;
    }
    const skin& look = Skins_Engine::current();
    // Any value other than ai gives a circle, so an empty cell must not be passed in;
    // create_board() filters those out.
    const engine::Prefab& prefab =
        mark == match::Game_Engine::ai ? look.cross_prefab : look.circle_prefab;
    prefab.instantiate(&button->game_object());
}

void Board_View::on_mark_placed() {
    const match::Placed_Mark& placed = GE->last_placed;
    // The player's own press has already restarted the particles in the cell's listener, so only
    // the computer's move does it here.
    if (placed.by_computer) {
        restart_selector_particles();
    }
    if (Audio) {
        const skin& look = Skins_Engine::current();
        Audio->play_effect(placed.by_computer ? look.x_put : look.o_put);
    }
    show_mark(placed.cell.x, placed.cell.y, placed.mark);
    if (engine::Button* button = cell(placed.cell.x, placed.cell.y)) {
        button->interactable = false;
    }
}

// Leaves interactable alone, so unlocking the board does not open the taken cells again.
void Board_View::on_cells_enabled() {
    for (engine::Button* b : buttons_board) {
        if (b) {
            b->set_enabled(GE->cells_enabled());
        }
    }
}

void Board_View::on_undone() {
    if (Audio) {
        Audio->play_effect(Skins_Engine::current().undo_clip);
    }
    if (SE && SE->game_board) {
        if (auto* animation = SE->game_board->get_component<engine::Animation>()) {
            animation->play("undo_board_animation");
        }
    }
    // Rebuilding from the rules' board drops the marks taken back without having to know which
    // they were, and makes their cells pressable again.
    refresh_board();
}

void Board_View::on_match_ended() {
    const std::string& state = GE->rules.state;
    // Any other state, a draw for instance, shows no line and plays no clip.
    if (state != "win" && state != "lose") {
        return;
    }
    bool won = state == "win";
    color_trail(won);
    pick_line_particle(won);
    draw_win_line();
}

// Null when the skins controller, the line or the named child is missing; callers then skip that
// part.
GameObject* Board_View::win_line_part(const char* name) const {
    return SE && SE->board_win_line ? SE->board_win_line->find_child(name) : nullptr;
}

void Board_View::restart_selector_particles() {
    GameObject* marker = SE && SE->selector ? SE->selector->find_child("marker") : nullptr;
    if (auto* ps = marker ? marker->get_component<engine::ParticleSystem>() : nullptr) {
        ps->stop();
        ps->play();
    }
}

// The trail behind the line's head glows in the colour of the side that won the match for
// the player (circles) or lost it (crosses).
void Board_View::color_trail(bool won) {
    GameObject* head = win_line_part("head");
    if (auto* trail = head ? head->get_component<engine::TrailRenderer>() : nullptr) {
        const skin& look = Skins_Engine::current();
        engine::Color side = won ? look.circle_win_line_color : look.cross_win_line_color;
        trail->set_color("_EmissionColor", side * look.color_intensity);
    }
}

// The particles of a win follow the line's head, or those of a loss; the others go off.
void Board_View::pick_line_particle(bool won) {
    GameObject* follow = win_line_part(won ? "win_particle" : "lose_particle");
    GameObject* other = win_line_part(won ? "lose_particle" : "win_particle");
    // With either child missing nothing changes, win_line_particle included.
    if (!follow || !other) {
        return;
    }
    other->set_active(false);
    win_line_particle = follow;
}

void Board_View::draw_win_line() {
    if (!SE || !SE->board_win_line) {
        return;
    }
    SE->board_win_line->set_active(true);
    if (Audio) {
        Audio->play_effect(Skins_Engine::current().cross_clip);
    }
    const Board& board = GE->rules.board;
    engine::Button* start_cell = cell(board.win_line_start.x, board.win_line_start.y);
    engine::Button* end_cell = cell(board.win_line_end.x, board.win_line_end.y);
    if (!start_cell || !end_cell) {
        return;
    }
    // Only the goal is stored here. Both points of the line are put on the first cell, so it
    // begins with no length and fixed_update() grows it by moving point 1. The positions are
    // usable because create_board() has arranged the grid.
    end_point = end_cell->game_object().rect().position;
    engine::Vec2 start = start_cell->game_object().rect().position;
    if (auto* line = SE->board_win_line->get_component<engine::LineRenderer>()) {
        line->set_position(0, start);
        line->set_position(1, start);
        // The line takes the colour of the side whose marks it crosses.
        const skin& look = Skins_Engine::current();
        int side = board.at(board.win_line_start.x, board.win_line_start.y);
        line->color =
            side == match::Game_Engine::ai ? look.cross_win_line_color : look.circle_win_line_color;
    }
    if (GameObject* head = win_line_part("head")) {
        head->rect().position = start;
    }
}

void Board_View::update() {
    change_selector();
}

void Board_View::change_selector() {
    if (!GE || !SE || !SE->selector || !SE->x_selector || !SE->o_selector) {
        return;
    }
    try {
        bool opponent_turn = GE->rules.opponent_turn;
        GameObject* marker = SE->selector->find_child("marker");
        GameObject* to = opponent_turn ? SE->x_selector : SE->o_selector;
        GameObject* from = opponent_turn ? SE->o_selector : SE->x_selector;
        // The active_self() tests keep set_active() to the frames where a highlight really has to
        // change.
        if (GameObject* glow = to->find_child("highlight"); glow && !glow->active_self()) {
            glow->set_active(true);
        }
        if (GameObject* glow = from->find_child("highlight"); glow && glow->active_self()) {
            glow->set_active(false);
        }
        // The highlights are switched by now, so a selector without a marker still shows the turn.
        // The exception is caught below and reported as a debug event, so it does not leave
        // update().
        if (!marker) {
            throw std::runtime_error("the selector has no marker");
        }
        // Each frame closes a share of the gap that remains: at 0.02 s the share is 7 * 0.02 =
        // 0.14, so 100 units become 86. The marker slows as it nears its goal and turns back
        // smoothly if the turn changes on the way.
        marker->rect().position = engine::lerp(marker->rect().position, to->rect().position,
                                               7.0F * engine::Time::delta_time());
        if (auto* ps = marker->get_component<engine::ParticleSystem>()) {
            const skin& look = Skins_Engine::current();
            ps->start_color =
                opponent_turn ? look.circle_win_line_color : look.cross_win_line_color;
        }
    } catch (const std::exception& e) {
        services::Services::game_analytics().error_event(
            services::ErrorSeverity::Debug, std::string("CHANGE SELECTOR - ") + e.what());
    }
}

// Every physics step the win line's end glides towards the last cell of the line.
void Board_View::fixed_update() {
    if (!SE || !SE->board_win_line) {
        return;
    }
    auto* line = SE->board_win_line->get_component<engine::LineRenderer>();
    // Point 1 is read below, so a line with fewer than two points is left alone.
    if (!line || line->points.size() < 2) {
        return;
    }
    // With a step of 0.02 s the share is 3 * 0.02 = 0.06: a gap of 300 units shrinks to 282, then
    // to about 265. Head and particles get the same position, so they stay on the line's tip.
    engine::Vec2 head = engine::lerp(line->points[1], end_point, 3.0F * engine::Time::delta_time());
    line->set_position(1, head);
    if (GameObject* trail_head = win_line_part("head")) {
        trail_head->rect().position = head;
    }
    if (win_line_particle) {
        win_line_particle->rect().position = head;
    }
}

} // namespace ui
