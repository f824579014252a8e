#include "match/Game_Engine.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/Ai_Opponent.h"
#include "match/GameConstants.h"
#include "match/Game_Statistic.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Camera.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/Panel.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/TrailRenderer.h"
#include "platform/services/Services.h"
#include "ui/Skins_Engine.h"
#include "ui/UI_Popup_Controller.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/skin.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace match {

using engine::GameObject;
using engine::Log;
using engine::Prefs;
using G = GameConstants;

namespace {

std::string level_name() {
    return "level_" + std::to_string(G::current_level + 1);
}

void progression(services::ProgressionStatus status) {
    services::Services::game_analytics().progression_event(status, level_name());
}

// A cell's name is "row:column".
bool parse_cell_name(std::string_view name, int& x, int& y) {
    auto colon = name.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    auto read = [](std::string_view part, int& out) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc{} && end == part.data() + part.size() && !part.empty();
    };
    return read(name.substr(0, colon), x) && read(name.substr(colon + 1), y);
}

void restart_selector_particles(ui::Skins_Engine* se) {
    if (!se || !se->selector || se->selector->child_count() < 2) {
        return;
    }
    if (auto* ps = se->selector->child(1)->get_component<engine::ParticleSystem>()) {
        ps->stop();
        ps->play();
    }
}

} // namespace

Game_Engine::Game_Engine() {
    // The match controller starts before the skins controller, which builds the cells.
    set_execution_order(-100);
    // The error interval is fixed when the controller is made; a rate outside 1..100 is
    // clamped so that the interval is never 0.
    ai_mistake = 100 / G::clamped_mistake_percent();
}

void Game_Engine::start() {
    start_routine(PreloadLevel());
    current_session = Prefs::get_int("sessions_number");
    Popup_controller = ui::UI_Popup_Controller::Instance();
    Log::info("[AI] - " + std::to_string(G::ai_mistake_percent));
    if (G::select_level == G::current_level + 1) {
        G::progress = true;
        Log::info("PROGRESS MODE");
    }
    if (Prefs::get_int("first_play") == 0) {
        Prefs::set_int("undo_amount", 3);
        Prefs::set_int("first_play", 1);
    }
    undo_amount = Prefs::get_int("undo_amount");
    undo_board.clear();
    SE = engine::SceneManager::find_object_of_type<ui::Skins_Engine>();
    if (G::adventure && G::progress) {
        progression(services::ProgressionStatus::Start);
    }
    stats = Game_Statistic::Instance();
    Skin_info = ui::Unlocked_skin_info::Instance();
    if (G::adventure) {
        change_level_adventure();
    }
    Audio = engine::SceneManager::find_object_of_type<ui::sounds_control>();
    board = Board(G::board_size, G::win_line_size);
    buttons_board.assign(static_cast<std::size_t>(G::board_size * G::board_size), nullptr);
    ads = ads::AdMob_Engine::Instance();
    first_moves = G::win_line_size - 1;
    if (G::win_line_size == G::before_win_line_size && info_ui) {
        info_ui->rect().scale = {0.0F, 0.0F};
    }
    G::before_win_line_size = G::win_line_size;
    random_player();
}

void Game_Engine::random_player() {
    if (!G::aiMode) {
        return;
    }
    if (engine::Random::range(0, 2) == 1 || G::ai_mistake_percent == 10) {
        opponent_turn = true;
        start_routine(ai_delay(1.5F));
    }
}

engine::Routine Game_Engine::PreloadLevel() {
    co_await engine::wait_seconds(1.0);
    Async1 = engine::SceneManager::load_scene_async("Game");
    Async1->priority = 5;
    Async1->allow_scene_activation = false;
}

engine::Button* Game_Engine::cell(int x, int y) const {
    if (!board.inside(x, y) || buttons_board.empty()) {
        return nullptr;
    }
    return buttons_board[static_cast<std::size_t>(x * board.size() + y)];
}

int Game_Engine::put_block_player(engine::Button& bt) {
    Log::info("PLAYER PUT !!");
    restart_selector_particles(SE);
    first_moves -= 1;
    if (end_game) {
        return 0;
    }
    if (Audio) {
        Audio->play_effect(ui::Skins_Engine::current().o_put);
    }
    int x = 0;
    int y = 0;
    if (!parse_cell_name(bt.game_object().name(), x, y) || !board.inside(x, y)) {
        Log::error("cell '" + bt.game_object().name() + "' is not a row:column of this board");
        return 0;
    }
    undo_board.push_back({x, y});
    bt.interactable = false;
    place_mark(x, y, opponent_turn ? ai : human);
    check_win();
    if (G::aiMode) {
        start_routine(ai_delay(0.75F));
        Log::info("[AI] - MY TURN");
    } else {
        opponent_turn = !opponent_turn;
    }
    return 0;
}

void Game_Engine::place_mark(int x, int y, int mark) {
    board.set(x, y, mark);
    engine::Button* button = cell(x, y);
    if (!button) {
        return;
    }
    const ui::skin& look = ui::Skins_Engine::current();
    const engine::Prefab& prefab = mark == ai ? look.cross_prefab : look.circle_prefab;
    prefab.instantiate(&button->game_object());
}

engine::Routine Game_Engine::ai_delay(float time) {
    opponent_turn = true;
    co_await engine::wait_seconds(time);
    ai_turn();
}

int Game_Engine::put_block_ai(int x, int y) {
    restart_selector_particles(SE);
    undo_board.push_back({x, y});
    if (first_moves < 0) {
        moves += 1;
    }
    if (end_game) {
        return 0;
    }
    if (Audio) {
        Audio->play_effect(ui::Skins_Engine::current().x_put);
    }
    place_mark(x, y, ai);
    if (engine::Button* button = cell(x, y)) {
        button->interactable = false;
    }
    enable_button_boards(true);
    check_win();
    opponent_turn = false;
    return 0;
}

bool Game_Engine::ai_turn() {
    if (end_game) {
        return true;
    }
    try {
        AiState ai_state{G::ai_mistake_percent, ai_mistake,    G::ai_random_moves,
                         G::very_easy_levels,   G::adventure,  G::current_level,
                         opponent_turn,         ai_first_move, moves};
        Ai_Opponent opponent(
            board, ai_state, [](int min, int max) { return engine::Random::range(min, max); },
            [](const std::string& line) { Log::info(line); });
        AiMove move = opponent.choose();
        ai_first_move = ai_state.ai_first_move;
        moves = ai_state.moves;
        put_block_ai(move.cell.x, move.cell.y);
        if (!move.log_after.empty()) {
            Log::info(move.log_after);
        }
        return move.chosen;
    } catch (const std::exception& e) {
        services::Services::game_analytics().error_event(services::ErrorSeverity::Info,
                                                         std::string("ai_turn: ") + e.what());
        return false;
    }
}

void Game_Engine::enable_button_boards(bool value) {
    if (buttons_board.empty() || !buttons_board[0] || buttons_board[0]->enabled() == value) {
        return;
    }
    for (engine::Button* b : buttons_board) {
        if (b) {
            b->set_enabled(value);
        }
    }
}

void Game_Engine::check_win() {
    auto first_line_of = [this](int side) {
        return check_vertical_win() == side || check_horizontal_win() == side ||
               check_right_cross_win() == side || check_left_cross_win() == side;
    };
    if (G::aiMode) {
        if (first_line_of(human)) {
            start_routine(win_delay());
        } else if (first_line_of(ai)) {
            start_routine(lose_delay());
        }
    } else if (first_line_of(human) || first_line_of(ai)) {
        // Between two people either side's line ends the match with the win routine.
        start_routine(win_delay());
    }
    if (board.any_feasible_window()) {
        return;
    }
    G::CurrentGamePlayed += 1;
    end_game = true;
    state = "draw";
    Log::info("DRAW");
    if (G::adventure && G::progress) {
        progression(services::ProgressionStatus::Fail);
    }
    start_routine(draw_delay());
}

void Game_Engine::undo_move_click() {
    if (undo_amount < 1 || undo_board.size() < 2 || end_game) {
        return;
    }
    if (Audio) {
        Audio->play_effect(ui::Skins_Engine::current().undo_clip);
    }
    undo_amount -= 1;
    Prefs::set_int("undo_amount", undo_amount);
    for (int i = 0; i < 2; ++i) {
        board_pos last = undo_board.back();
        board.set(last.x, last.y, Board::empty);
        undo_board.pop_back();
    }
    if (SE && SE->game_board) {
        if (auto* animation = SE->game_board->get_component<engine::Animation>()) {
            animation->play("undo_board_animation");
        }
    }
    opponent_turn = false;
    refresh_board();
}

void Game_Engine::update() {
    undo_allowance();
    change_selector();
}

// The undo button gives way to the refill button once the allowance is spent; a watched
// rewarded video refills one undo or starts a skin trial.
void Game_Engine::undo_allowance() {
    ads::reward_ads* reward = ads ? ads->reward : nullptr;
    GameObject* undo_bt = SE ? SE->undo_bt : nullptr;
    GameObject* undo_bt_reward = SE ? SE->undo_bt_reward : nullptr;
    if (undo_amount == 0) {
        if (undo_bt) {
            undo_bt->set_active(false);
        }
        if (undo_bt_reward) {
            undo_bt_reward->set_active(true);
        }
        if (reward) {
            reward->download_reward_ad();
        }
        undo_amount = -1;
    }
    if (undo_amount > 0) {
        if (undo_bt && !undo_bt->active_self()) {
            undo_bt->set_active(true);
        }
        if (undo_bt_reward && undo_bt_reward->active_self()) {
            undo_bt_reward->set_active(false);
        }
    }
    if (G::aiMode && opponent_turn) {
        enable_button_boards(false);
    }
    if (!reward) {
        return;
    }
    if (reward->reward_ad_is_watched) {
        Log::info("REWAD AD IS WATCHED");
        if (reward->id == 0) {
            undo_amount = 1;
            Prefs::set_int("undo_amount", 1);
            Log::info("UNDE AD IS WATCHED");
        } else if (reward->id == 1) {
            if (!try_skin_flag) {
                Prefs::set_int("before_skin_id", G::skin_id);
            }
            try_skin_flag = true;
            if (SE) {
                SE->change_skin_id(Prefs::get_int("Try_skin"));
            }
            Log::info("TRY SKIN AD IS WATCHED");
        }
        reward->reward_ad_is_watched = false;
        reward->download_reward_ad();
    }
    if (undo_bt_reward) {
        if (auto* b = undo_bt_reward->get_component<engine::Button>()) {
            b->interactable = reward->reward_ad_is_ready;
        }
    }
    if (reward->reward_ad_is_ready && reward_ui && reward_ui->active_self() && reward->id == 1) {
        engine::hide_panel(reward_ui);
        reward->show_reward_ad();
        Log::info("Rewarded Ad Showed");
    }
}

void Game_Engine::play_again() {
    if (stats) {
        stats->save_all_statistic();
    }
    if (G::adventure) {
        check_skin_unlock();
    }
    engine::hide_panel(win_ui);
    engine::hide_panel(lose_ui);
    engine::hide_panel(draw_ui);
    if (ads) {
        ads->ShowInterstital("PlayAgain");
    }
    if (skin_unlocked) {
        skin_unlock_panel_in();
        return;
    }
    Log::info("Check Popups after game");
    if (Popup_controller) {
        Popup_controller->ShowPopUps();
    } else {
        engine::SceneManager::load_scene("Game");
    }
}

// Levels grow the board: 3x3 up to level 4, then 5x5 with four in a row, and from level 15
// boards of 6 to 10 with five in a row, and 11x11 with six from level 200.
void Game_Engine::change_level_adventure() {
    struct Step {
        int from_level;
        int board_size;
        int win_line_size;
    };
    static constexpr Step steps[] = {{200, 11, 6}, {150, 10, 5}, {100, 9, 5}, {60, 8, 5},
                                     {30, 7, 5},   {15, 6, 5},   {5, 5, 4}};
    for (const Step& s : steps) {
        if (G::select_level >= s.from_level) {
            G::board_size = s.board_size;
            G::win_line_size = s.win_line_size;
            return;
        }
    }
    G::board_size = 3;
    G::win_line_size = 3;
}

// With adaptive difficulty a win makes the computer 5 points more careful and a loss 5 points
// more careless, within 10..100; the rate is kept across matches and restarts.
void Game_Engine::adapt_difficulty(bool won) {
    if (!G::ai_adapted_to_the_player) {
        return;
    }
    G::ai_mistake_percent = Prefs::get_int("adapted_mistake_percent", G::ai_mistake_percent);
    if (won && G::ai_mistake_percent >= 11) {
        G::ai_mistake_percent -= 5;
    } else if (!won && G::ai_mistake_percent <= 99) {
        G::ai_mistake_percent += 5;
    }
    Log::info("AI-ADAPTED-TO-PLAYER = " + std::to_string(G::ai_mistake_percent));
    Prefs::set_int("adapted_mistake_percent", G::ai_mistake_percent);
}

namespace {

void set_hdr(bool on) {
    if (auto* camera = engine::SceneManager::find_object_of_type<engine::Camera>()) {
        camera->allow_hdr = on;
    }
}

void color_trail(ui::Skins_Engine* se, engine::Color color) {
    if (!se || !se->board_win_line || se->board_win_line->child_count() < 3) {
        return;
    }
    if (auto* trail = se->board_win_line->child(2)->get_component<engine::TrailRenderer>()) {
        trail->set_color("_EmissionColor", color);
    }
}

// Picks which particle child of the win line follows its head (0 win, 1 loss) and switches the
// other off.
GameObject* pick_line_particle(ui::Skins_Engine* se, std::size_t follow) {
    if (!se || !se->board_win_line || se->board_win_line->child_count() < 2) {
        return nullptr;
    }
    se->board_win_line->child(1 - follow)->set_active(false);
    return se->board_win_line->child(follow);
}

} // namespace

void Game_Engine::show_end_panel(GameObject* panel, const std::string& animation_state) {
    engine::show_panel(panel);
    if (!panel) {
        return;
    }
    if (auto* animator = panel->get_component<engine::Animator>()) {
        animator->play(animation_state);
    }
}

engine::Routine Game_Engine::win_delay() {
    const ui::skin& look = ui::Skins_Engine::current();
    G::CurrentGamePlayed += 1;
    if (Popup_controller) {
        Popup_controller->FindPopUps(current_session, G::CurrentGamePlayed, true);
    }
    set_hdr(true);
    state = "win";
    adapt_difficulty(true);
    color_trail(SE, look.circle_win_line_color * look.color_intensity);
    if (G::adventure && G::progress) {
        progression(services::ProgressionStatus::Complete);
        services::Services::analytics().log_event(services::predefined_event::level_up, "LevelName",
                                                  level_name());
    }
    win_line_particle = pick_line_particle(SE, 0);
    if (stats) {
        stats->number_all_win += 1;
        stats->number_all_played_rounds += 1;
        switch (G::board_size) {
        case 3:
            stats->number_3x3_win += 1;
            break;
        case 6:
            stats->number_6x6_win += 1;
            break;
        case 9:
            stats->number_9x9_win += 1;
            break;
        case 11:
            stats->number_11x11_win += 1;
            break;
        default:
            break;
        }
        if (stats->before_round_win) {
            stats->number_win_rounds_in_the_row += 1;
        }
        stats->before_round_win = true;
    }
    draw_win_line();
    end_game = true;
    enable_button_boards(false);
    Log::info("WIN");
    co_await engine::wait_seconds(1.3);

    if (Audio) {
        Audio->play_music_animation("smooth_music_volume_down");
        Audio->play_effect(look.win_clip);
    }
    engine::show_panel(win_ui);
    if (GameObject* label = engine::SceneManager::find("play_again_text_var")) {
        if (auto* text = label->get_component<engine::Text>()) {
            text->text = G::adventure ? "NEXT LEVEL" : "NEXT";
        }
    }
    show_end_panel(win_ui, "win_animation");
    if (win_ui) {
        if (auto* ps = win_ui->get_component_in_children<engine::ParticleSystem>()) {
            ps->play();
        }
    }
    engine::hide_panel(selector_ui);
    engine::hide_panel(game_ui);
    G::select_level += 1;
    if (G::adventure && G::aiMode && G::progress) {
        G::current_level += 1;
        Prefs::set_int("current_level", G::current_level);
        services::Services::analytics().log_event("game_levels_finished", "level",
                                                  std::int64_t{G::current_level + 1});
    }
    if (stats) {
        stats->save_all_statistic();
    }
}

engine::Routine Game_Engine::lose_delay() {
    const ui::skin& look = ui::Skins_Engine::current();
    G::CurrentGamePlayed += 1;
    if (Popup_controller) {
        Popup_controller->FindPopUps(current_session, G::CurrentGamePlayed, true);
    }
    set_hdr(true);
    state = "lose";
    adapt_difficulty(false);
    color_trail(SE, look.cross_win_line_color * look.color_intensity);
    if (G::adventure && G::progress) {
        progression(services::ProgressionStatus::Fail);
    }
    win_line_particle = pick_line_particle(SE, 1);
    if (stats) {
        stats->number_all_played_rounds += 1;
        stats->before_round_win = false;
        stats->number_win_rounds_in_the_row = 0;
    }
    draw_win_line();
    end_game = true;
    enable_button_boards(false);
    co_await engine::wait_seconds(1.3);

    if (Audio) {
        Audio->play_music_animation("smooth_music_volume_down");
    }
    engine::hide_panel(selector_ui);
    engine::hide_panel(game_ui);
    if (Audio) {
        Audio->play_effect(look.lose_clip);
    }
    Log::info("LOSE");
    show_end_panel(lose_ui, "lose_animation");
    if (stats) {
        stats->save_all_statistic();
    }
}

engine::Routine Game_Engine::draw_delay() {
    co_await engine::wait_seconds(1.3);
    const ui::skin& look = ui::Skins_Engine::current();
    if (Audio) {
        Audio->play_music_animation("smooth_music_volume_down");
        Audio->play_effect(look.draw_clip);
    }
    show_end_panel(draw_ui, "draw_animation");
    engine::hide_panel(selector_ui);
    engine::hide_panel(game_ui);
    if (stats) {
        stats->number_all_played_rounds += 1;
        stats->before_round_win = false;
        stats->number_win_rounds_in_the_row = 0;
        stats->save_all_statistic();
    }
}

void Game_Engine::check_skin_unlock() {
    Log::info("CURRENT LEVEL:" + std::to_string(G::current_level));
    if (!Skin_info) {
        return;
    }
    try {
        for (std::size_t i = 0; i < Skin_info->level.size(); ++i) {
            int skin_index = static_cast<int>(i) + 1;
            if (G::current_level == Skin_info->level[i] + 1 &&
                !ui::Unlocked_skin_info::is_unlocked(skin_index)) {
                skin_unlocked = true;
                Log::info("NEW SKIN UNLOCKED");
            }
        }
    } catch (const std::exception& e) {
        Log::info(e.what());
        services::Services::game_analytics().error_event(services::ErrorSeverity::Debug, e.what());
    }
}

void Game_Engine::skin_unlock_panel_in() {
    Log::info("CURRENT LEVEL:" + std::to_string(G::current_level));
    if (!Skin_info) {
        return;
    }
    for (std::size_t i = 0; i < Skin_info->level.size(); ++i) {
        if (G::current_level == Skin_info->level[i] + 1) {
            Skin_info->skin_unlocked_id = static_cast<int>(i) + 1;
            if (SE) {
                SE->unlocking_new_skin(Skin_info->skin_unlocked_id); // stores it, opens the panel
            }
        }
    }
}

// A locked skin can be tried for one match after a rewarded video; without a video ready, the
// waiting panel shows and the game checks again every second until it is or the panel closes.
void Game_Engine::try_skin(int id) {
    const auto& skins = ui::theme_holder::skins();
    std::string name = id >= 0 && static_cast<std::size_t>(id) < skins.size()
                           ? skins[static_cast<std::size_t>(id)].skin_name
                           : std::to_string(id);
    services::Services::analytics().log_event("theme_checked_with_rewarded_ad", "skin_id", name);
    Prefs::set_int("Try_skin", id);
    ads::reward_ads* reward = ads ? ads->reward : nullptr;
    if (reward) {
        reward->id = 1;
    }
    Log::info("SKIN NR:" + std::to_string(id));
    if (reward && reward->reward_ad_is_ready) {
        reward->show_reward_ad();
        return;
    }
    engine::show_panel(reward_ui);
    start_routine(reward_ads_loading());
}

engine::Routine Game_Engine::reward_ads_loading() {
    Log::info("REWARD IS LOADING...");
    co_await engine::wait_seconds(1.0);
    ads::reward_ads* reward = ads ? ads->reward : nullptr;
    if (reward && reward->reward_ad_is_ready) {
        engine::hide_panel(reward_ui);
        reward->show_reward_ad();
    } else if (reward_ui && reward_ui->active_self()) {
        start_routine(reward_ads_loading());
    }
}

void Game_Engine::create_board(int size) {
    if (!SE || !SE->game_board) {
        return;
    }
    board = Board(size, G::win_line_size);
    buttons_board.assign(static_cast<std::size_t>(size * size), nullptr);
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            buttons_board[static_cast<std::size_t>(i * size + j)] = make_cell(i, j);
        }
    }
}

// A copy of the skin's blank cell under the board, named "row:column", placing a mark when
// pressed.
engine::Button* Game_Engine::make_cell(int i, int j) {
    GameObject* object = ui::Skins_Engine::current().blank.instantiate(SE->game_board);
    object->set_name(std::to_string(i) + ":" + std::to_string(j));
    auto* button = object->get_component<engine::Button>();
    button->add_listener([this, button] { put_block_player(*button); });
    return button;
}

void Game_Engine::refresh() {
    if (!SE || !SE->game_board || buttons_board.empty()) {
        return;
    }
    ui::skin& look = ui::Skins_Engine::current();
    int n = board.size();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            auto index = static_cast<std::size_t>(i * n + j);
            if (buttons_board[index]) {
                GameObject::destroy(&buttons_board[index]->game_object());
            }
            engine::Button* button = make_cell(i, j);
            button->interactable = board.at(i, j) == Board::empty;
            buttons_board[index] = button;
        }
    }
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
}

void Game_Engine::refresh_board() {
    refresh();
    for (int i = 0; i < board.size(); ++i) {
        for (int j = 0; j < board.size(); ++j) {
            if (board.at(i, j) != Board::empty) {
                place_mark(i, j, board.at(i, j));
            }
        }
    }
}

void Game_Engine::change_selector() {
    if (!SE || !SE->selector || !SE->x_selector || !SE->o_selector) {
        return;
    }
    try {
        GameObject* marker = SE->selector->child(1);
        GameObject* to = opponent_turn ? SE->x_selector : SE->o_selector;
        GameObject* from = opponent_turn ? SE->o_selector : SE->x_selector;
        if (to->child_count() > 0 && !to->child(0)->active_self()) {
            to->child(0)->set_active(true);
        }
        if (from->child_count() > 0 && from->child(0)->active_self()) {
            from->child(0)->set_active(false);
        }
        if (!marker) {
            throw std::runtime_error("the selector has no marker");
        }
        marker->rect().position = engine::lerp(marker->rect().position, to->rect().position,
                                               7.0F * engine::Time::delta_time());
        if (auto* ps = marker->get_component<engine::ParticleSystem>()) {
            const ui::skin& look = ui::Skins_Engine::current();
            ps->start_color =
                opponent_turn ? look.circle_win_line_color : look.cross_win_line_color;
        }
    } catch (const std::exception& e) {
        services::Services::game_analytics().error_event(
            services::ErrorSeverity::Debug, std::string("CHANGE SELECTOR - ") + e.what());
    }
}

void Game_Engine::draw_win_line() {
    if (!SE || !SE->board_win_line) {
        return;
    }
    SE->board_win_line->set_active(true);
    if (Audio) {
        Audio->play_effect(ui::Skins_Engine::current().cross_clip);
    }
    engine::Button* start_cell = cell(board.win_line_start.x, board.win_line_start.y);
    engine::Button* end_cell = cell(board.win_line_end.x, board.win_line_end.y);
    if (!start_cell || !end_cell) {
        return;
    }
    end_point = end_cell->game_object().rect().position;
    engine::Vec2 start = start_cell->game_object().rect().position;
    if (auto* line = SE->board_win_line->get_component<engine::LineRenderer>()) {
        line->set_position(0, start);
        line->set_position(1, start);
        // The line takes the colour of the side whose marks it crosses.
        const ui::skin& look = ui::Skins_Engine::current();
        int side = board.at(board.win_line_start.x, board.win_line_start.y);
        line->color = side == ai ? look.cross_win_line_color : look.circle_win_line_color;
    }
    if (SE->board_win_line->child_count() >= 3) {
        SE->board_win_line->child(2)->rect().position = start;
    }
}

// Every physics step the win line's end glides towards the last cell of the line.
void Game_Engine::fixed_update() {
    if (!SE || !SE->board_win_line) {
        return;
    }
    auto* line = SE->board_win_line->get_component<engine::LineRenderer>();
    if (!line || line->points.size() < 2) {
        return;
    }
    engine::Vec2 head = engine::lerp(line->points[1], end_point, 3.0F * engine::Time::delta_time());
    line->set_position(1, head);
    if (SE->board_win_line->child_count() >= 3) {
        SE->board_win_line->child(2)->rect().position = head;
    }
    if (win_line_particle) {
        win_line_particle->rect().position = head;
    }
}

} // namespace match
