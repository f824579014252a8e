/*
 * Runs the nine-board match on screen: turns, claimed boards, the win line and the end panels.
 * After the player's move GameBoard calls check_winner and then AI_Turn; the computer's routine
 * waits, lets Special_Ai play and calls check_winner itself. Each settled board is shown by
 * claim_on_screen, and one that ends the match starts end_game, as does a draw polled in update.
 * The update step also moves the turn particle and the win line by small steps, reading the state
 * that show_turn and draw_master_win_line leave behind.
 */
#include "nine_board/NineBoard_Engine.h"

#include "ads/AdMob_Engine.h"
#include "match/GameConstants.h"
#include "nine_board/GameBoard.h"
#include "nine_board/NineBoard_Ai.h"
#include "nine_board/NineBoard_Ai_Controller.h"
#include "nine_board/NineBoard_Progress.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Camera.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/Panel.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "ui/end_card.h"
#include "ui/skin_look.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

#include <string>

namespace nine_board {

namespace {

void log_info(std::string_view line) {
    engine::Log::info(line);
}

// Adapts the engine's generator to Random_Int, where max is exclusive: range(0, 2) gives 0 or 1.
int draw_random(int min, int max) {
    return engine::Random::range(min, max);
}

// Where an object sits on the canvas: its position plus those of its parents.
engine::Vec2 canvas_position(const engine::GameObject* object) {
    // Adds up the offsets only, not scales. A small board at (-335, 335) inside the master grid at
    // (0, -100) comes out at (-335, 235). With a null object the loop does not run and the
    // starting value is returned.
    engine::Vec2 at;
    for (const engine::GameObject* o = object; o; o = o->parent()) {
        at = at + o->rect().position;
    }
    return at;
}

void move_to(engine::GameObject* object, engine::Vec2 canvas_point) {
    if (!object) {
        return;
    }
    // Positions are stored relative to the parent, so the parent's own canvas position is taken
    // off. This lets an effect be placed on an object from another branch of the scene.
    engine::Vec2 parent_at = canvas_position(object->parent());
    object->rect().position = canvas_point - parent_at;
}

int match_skin() {
    return match::GameConstants::skin_id;
}

// Gives an object another role of the skin's look, dressed at once (and again after a skin
// change).
void dress_as(engine::GameObject* object, ui::skin_look::part role) {
    // Objects without a skin_look are left alone, and so are those that already have the role, so
    // repeated calls do not dress them again.
    if (auto* look = object ? object->get_component<ui::skin_look>() : nullptr;
        look && look->role != role) {
        look->role = role;
        ui::skin_look::dress(*object, role, ui::theme_holder::at(match_skin()), look->keep_face);
    }
}

bool stretches(const engine::RectTransform& rect) {
    return rect.anchor_min == engine::Vec2{0.0F, 0.0F} &&
           rect.anchor_max == engine::Vec2{1.0F, 1.0F};
}

} // namespace

Special_Engine::Special_Engine() : match(log_info) {}

void Special_Engine::start() {
    auto level = Special_Progress::level_at_start(engine::Prefs::get_int(Special_Progress::key));
    if (!level.warning.empty()) {
        engine::Log::warning(level.warning);
    }
    if (level.write_back) {
        engine::Prefs::set_int(Special_Progress::key, level.level);
    }
    // The level has to be in the match before the coin toss below can start a computer turn.
    // save_level later works out the new level from this same value.
    match.progress = level.level;
    engine::Log::info("AI LEVEL=" + std::to_string(match.progress));

    ads = ads::AdMob_Engine::Instance();
    Audio = engine::SceneManager::find_object_of_type<ui::sounds_control>();
    set_touch_blocking(false);
    show_turn(false);
    // close_rules stores 1 under this key, so after that the rules open only on request.
    if (engine::Prefs::get_int(rules_seen_key) == 0) {
        open_rules();
    }

    // A fair coin decides whether the computer opens.
    if (engine::Random::range(0, 2) == 1) {
        AI_Turn();
    }
}

void Special_Engine::update() {
    // A draw can be found here, between moves, while claim_on_screen handles an end that comes
    // with a settled board. Both lead to the same end_game routine.
    if (auto drawn = match.poll_draw()) {
        start_routine(end_game(*drawn));
    }
    glide_selector_particle();
    glide_win_line();
}

GameBoard* Special_Engine::board_at(int position) const {
    // The negative test comes before the cast, which would turn -1 into a huge index. Callers get
    // null for a bad position and must check for it.
    if (position < 0 || static_cast<std::size_t>(position) >= boards.size()) {
        return nullptr;
    }
    return boards[static_cast<std::size_t>(position)];
}

// Needed after every placed mark, once the cell itself has been drawn, because claiming a board
// hides its cells.
void Special_Engine::check_winner() {
    for (const Settled_Board& settled : match.check_winner()) {
        claim_on_screen(settled);
    }
}

void Special_Engine::claim_on_screen(const Settled_Board& settled) {
    GameBoard* board = board_at(settled.position);
    engine::GameObject* board_object = board ? &board->game_object() : nullptr;
    if (settled.claimed == human || settled.claimed == bot) {
        // The particle is moved before it restarts, so the burst plays at the claimed board and
        // not at the previous one.
        move_to(SubWinParticle, canvas_position(board_object));
        restart(SubWinParticle);
        play_sound(settled.claimed == human ? Win_Clip : Lose_Clip);
    } else {
        play_sound(Draw_Clip);
        // A dead board claims nothing; it wears the skin's faint plate, its marks kept.
        dress_as(board_object, ui::skin_look::part::dead_board);
    }
    if (settled.ends_match) {
        start_routine(end_game(*settled.ends_match));
    }
    Update_Master_Board();
}

void Special_Engine::Update_Master_Board() {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Mark owner = match.master_board[row][column];
            // Boards in play and dead boards are skipped. The whole grid is walked after each
            // settled board, which is harmless because show_claimed_board passes over those
            // already converted.
            if (owner != human && owner != bot) {
                continue;
            }
            engine::Log::info("komorka:" + std::to_string(row) + ":" + std::to_string(column) +
                              (owner == human ? "  gracza" : "  bota"));
            show_claimed_board(get_child_nr(row, column), owner);
        }
    }
}

// A claimed board becomes one large mark of its owner, once.
void Special_Engine::show_claimed_board(int position, Mark player) {
    GameBoard* board = board_at(position);
    if (!board) {
        return;
    }
    engine::GameObject& object = board->game_object();
    engine::GameObject* first_cell = board->view_board[0][0];
    // The first cell doubles as the "already claimed" flag: the loop below hides it with the
    // others, so a later call stops here instead of adding another large mark.
    if (!first_cell || !first_cell->active_self()) {
        return;
    }
    if (auto* grid = object.get_component<engine::GridLayoutGroup>()) {
        // The large mark becomes a child of this same grid, whose cells were laid out at 100 units
        // for the small marks.
        grid->cell_size = engine::Vec2{200.0F, 200.0F};
    }
    for (const auto& row : board->view_board) {
        for (engine::GameObject* cell : row) {
            if (cell) {
                cell->set_active(false);
            }
        }
    }
    place_mark(object, player == human ? O_Prefab : X_Prefab);
    if (auto* background = object.get_component<engine::Image>()) {
        background->set_enabled(true);
    }
    // The large mark stands on the skin's cell colour, where every skin's marks stand out.
    dress_as(&object, ui::skin_look::part::won_board);
}

void Special_Engine::AI_Turn() {
    restart(ParticleSelector);
    start_routine(AI_Delay());
}

// Uses the same choice as the computer's own turn, so the list of boards must not be empty.
int Special_Engine::Sub_board() {
    return Special_Ai::Sub_board(match, draw_random);
}

engine::Routine Special_Engine::AI_Delay() {
    // Presses are blocked for the whole wait, so the player cannot move twice in a row.
    set_touch_blocking(true);
    show_turn(true);
    co_await engine::wait_seconds(1.0);
    show_turn(false);
    restart(ParticleSelector);
    // There is no further wait between this line and the end of the routine, so the cross is
    // placed in the same step that lifts the block.
    set_touch_blocking(false);

    auto move = Special_Ai::play_turn(match, draw_random, log_info);
    if (!move) {
        co_return;
    }
    play_sound(X_Put_Clip);
    // The cross is drawn before check_winner, which may replace all the cells with one large mark.
    if (GameBoard* board = board_at(move->position)) {
        board->UpdateView();
    }
    check_winner();
}

engine::Routine Special_Engine::end_game(int id) {
    if (auto* camera = engine::SceneManager::find_object_of_type<engine::Camera>()) {
        camera->allow_hdr = true;
    }
    // Marks the match as over before the waits below, during which a computer turn may still be
    // pending.
    match.end_flag = true;
    engine::Log::info("END GAME IENUM");
    if (id == computer_wins) {
        draw_master_win_line(bot);
    } else if (id == player_wins) {
        draw_master_win_line(human);
    }
    blocked_for_good_ = true;
    set_touch_blocking(true);

    co_await engine::wait_seconds(1.0);
    // A draw has no line to watch, so its panel comes after 1 second. A win or a loss waits 1.0 +
    // 1.5 = 2.5 seconds, which gives the line time to glide across.
    if (id == match_drawn) {
        draw();
    }
    co_await engine::wait_seconds(1.5);
    if (id == player_wins) {
        win();
    } else if (id == computer_wins) {
        lose();
    }
}

void Special_Engine::draw_master_win_line(Mark player) {
    play_sound(Cross_Clip);
    // Cell indices of the master board are also board positions. For the rising diagonal the pair
    // is (6, 2), so the line runs from the bottom-left board to the top-right one.
    auto [first, last] = Special_Ai_Controller::Win_Line_Point(match.master_board, player);
    engine::Log::info("(" + std::to_string(first) + ", " + std::to_string(last) + ")");
    GameBoard* from = board_at(first);
    GameBoard* to = board_at(last);
    engine::Vec2 start_at = canvas_position(from ? &from->game_object() : nullptr);
    end_point = canvas_position(to ? &to->game_object() : nullptr);
    if (!board_win_line) {
        return;
    }
    if (auto* line = board_win_line->get_component<engine::LineRenderer>()) {
        line->set_position_count(2);
        line->set_position(0, start_at);
        // Both ends start at the same point, so the line has no length at first; glide_win_line
        // then moves point 1 toward end_point.
        line->set_position(1, start_at);
    }
    move_to(win_line_particle, start_at);
    move_to(TrailWinLine, canvas_position(win_line_particle));
    board_win_line->set_active(true);
    // Set only after the null check above, which is why glide_win_line can use board_win_line
    // without testing it.
    win_line_shown_ = true;
}

// The moving end of the win line glides toward the last board, with the particle and the
// trail riding on it.
void Special_Engine::glide_win_line() {
    auto* line = win_line_shown_ ? board_win_line->get_component<engine::LineRenderer>() : nullptr;
    if (!line) {
        return;
    }
    auto dt = static_cast<float>(engine::Time::delta_time());
    // Each frame covers a share of the distance left, so the line slows as it nears the end. At 60
    // frames a second the share is 2/60, about 3 percent.
    engine::Vec2 moving = engine::lerp(line->get_position(1), end_point, 2.0F * dt);
    line->set_position(1, moving);
    line->width = 20.0F;
    move_to(win_line_particle, moving);
    move_to(TrailWinLine, canvas_position(win_line_particle));
}

// The turn particle glides toward the indicator of the side to move.
void Special_Engine::glide_selector_particle() {
    engine::GameObject* shown = (x_selector && x_selector->active_self()) ? x_selector : o_selector;
    if (!ParticleSelector || !shown) {
        return;
    }
    auto dt = static_cast<float>(engine::Time::delta_time());
    // The target is the slot around the indicator, and the share per frame is 3/60, or 5 percent,
    // at 60 frames a second.
    engine::Vec2 target = canvas_position(shown->parent());
    move_to(ParticleSelector, engine::lerp(canvas_position(ParticleSelector), target, 3.0F * dt));
}

void Special_Engine::win() {
    save_level(player_wins);
    show_end_panel(win_panel, Win_Clip);
}

void Special_Engine::lose() {
    save_level(computer_wins);
    show_end_panel(lose_panel, Lose_Clip);
}

void Special_Engine::draw() {
    save_level(match_drawn);
    show_end_panel(draw_panel, Draw_Clip);
}

void Special_Engine::save_level(End_Id id) {
    // An empty result means the stored level stays as it is. Saving happens before the panel
    // appears, so a replay started from its card reads the new level in start().
    if (auto saved = Special_Progress::saved_after(id, match.progress)) {
        engine::Prefs::set_int(Special_Progress::key, *saved);
    }
}

// The end card comes as in the main match: the skin's own card below the final board, which
// moves up out of its way and stays in sight.
void Special_Engine::show_end_panel(engine::GameObject* panel, const std::string& clip) {
    play_sound(clip);
    ui_out(selector_panel);
    put_end_card(panel);
    if (game_board) {
        // At half scale the 990-unit grid is 495 wide.
        game_board->rect().position = {0.0F, 440.0F};
        game_board->rect().scale = {0.5F, 0.5F};
    }
    // The master line was drawn over the board where it was.
    for (engine::GameObject* effect : {board_win_line, win_line_particle, TrailWinLine}) {
        if (effect) {
            effect->set_active(false);
        }
    }
    // Stops glide_win_line, which would otherwise go on moving the hidden line each frame.
    win_line_shown_ = false;
    ui_in(panel);
}

void Special_Engine::put_end_card(engine::GameObject* panel) {
    if (!panel) {
        return;
    }
    const ui::skin& look = ui::theme_holder::at(match_skin());
    // Any panel other than the win and lose ones gets the draw card.
    const engine::Prefab& card = panel == win_panel    ? look.win_panel
                                 : panel == lose_panel ? look.lose_panel
                                                       : look.draw_panel;
    engine::GameObject* shown = card.instantiate(panel);
    shown->set_name("end_card");
    shown->rect().position = {};
    shown->rect().size = panel->rect().size;
    // No score totals or streak here; the card's buttons lead to this mode's own ways on.
    shown->visit([this](engine::GameObject& o) {
        if (o.name() == "totals_txt" || o.name() == "streak_txt") {
            o.set_active(false);
        }
        auto* button = o.get_component<engine::Button>();
        if (!button) {
            return;
        }
        if (o.name() == "play_again_bt") {
            // The card's own listeners go first; otherwise a press would run them as well as this
            // mode's action. The new listeners hold this controller, so it must outlive the card.
            button->remove_all_listeners();
            button->add_listener([this] { play_again(); });
        } else if (o.name() == "menu_bt") {
            button->remove_all_listeners();
            button->add_listener([this] { BackToMenuButton(); });
        }
    });
    ui::end_card::fit(*shown);
}

void Special_Engine::show_turn(bool computer) {
    // Exactly one indicator is active after this, and glide_selector_particle reads the side to
    // move from it.
    ui_show(x_selector, computer);
    ui_show(o_selector, !computer);
    if (auto* text = turn_txt ? turn_txt->get_component<engine::Text>() : nullptr) {
        text->text = services::translate(computer ? "COMPUTER'S TURN" : "YOUR TURN");
    }
    dress_as(turn_txt, computer ? ui::skin_look::part::cross : ui::skin_look::part::circle);
}

void Special_Engine::open_rules() {
    ui_in(rules_panel);
}

void Special_Engine::close_rules() {
    // The flag is written on closing, not on opening, so a player who leaves with the rules still
    // up sees them again next time.
    engine::Prefs::set_int(rules_seen_key, 1);
    ui_out(rules_panel);
}

void Special_Engine::play_again() {
    if (ads) {
        ads->ShowInterstital("PlayAgain");
    }
    engine::SceneManager::load_scene("special");
}

void Special_Engine::BackToMenuButton() {
    engine::SceneManager::load_scene("MenuScene");
}

void Special_Engine::ui_in(engine::GameObject* obj) {
    engine::show_panel(obj);
}

void Special_Engine::ui_out(engine::GameObject* obj) {
    engine::hide_panel(obj);
}

void Special_Engine::play_sound(const std::string& clip) {
    if (Audio) {
        Audio->play_effect(clip);
    }
}

engine::GameObject* Special_Engine::place_mark(engine::GameObject& parent,
                                               const engine::Prefab& mark) const {
    engine::GameObject* copy = mark.instantiate(&parent);
    copy->rect().position = engine::Vec2{};
    // A prefab anchored to all four corners takes the parent's size; others keep their own.
    if (stretches(mark.rect)) {
        copy->rect().size = parent.rect().size;
    }
    return copy;
}

bool Special_Engine::touches_blocked() const {
    auto* blocker = block_player ? block_player->get_component<engine::InputBlocker>() : nullptr;
    // All three must hold: a blocker that is switched on but sits under an inactive object does
    // not count.
    return blocker && blocker->enabled() && block_player->active_in_hierarchy();
}

// Once the match has ended touches stay blocked, even when the computer's wait that was
// running at the end runs out.
void Special_Engine::set_touch_blocking(bool on) {
    if (!on && blocked_for_good_) {
        return;
    }
    if (!block_player) {
        return;
    }
    // The blocker and the image's raycast flag are switched together, so the invisible image
    // catches presses only while blocking is on.
    if (auto* blocker = block_player->get_component<engine::InputBlocker>()) {
        blocker->set_enabled(on);
    }
    if (auto* image = block_player->get_component<engine::Image>()) {
        image->raycast_target = on;
    }
}

void Special_Engine::restart(engine::GameObject* particle) const {
    if (auto* effect = particle ? particle->get_component<engine::ParticleSystem>() : nullptr) {
        // Stopping first makes an effect that is still running begin again from the start.
        effect->stop();
        effect->play();
    }
}

void Special_Engine::ui_show(engine::GameObject* indicator, bool shown) {
    if (indicator) {
        indicator->set_active(shown);
    }
}

} // namespace nine_board
