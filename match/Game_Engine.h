#pragma once

#include "match/Board.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine
namespace ui {
class Skins_Engine;
class Unlocked_skin_info;
class sounds_control;
class UI_Popup_Controller;
} // namespace ui
namespace ads {
class AdMob_Engine;
}

namespace match {

class Game_Statistic;

// The controller of one single-device match, against the computer or between two people on
// one device. It lives in the match scene "Game", which every new match loads afresh: set-up,
// who moves first, the turns, undo and its allowance, the end of the match and play again.
// The circle side (1) is the player or the first person; the cross side (-1) the computer or
// the second person.
class Game_Engine : public engine::Component {
public:
    Game_Engine();

    // The rules.
    Board board{3, 3};
    static constexpr int human = 1;
    static constexpr int ai = -1;
    bool end_game = false;
    std::string state;

    // The turns.
    bool opponent_turn = false;
    bool ai_first_move = true;
    int first_moves = 0;
    int moves = 1;
    int ai_mistake = 2;
    std::vector<board_pos> undo_board;
    int undo_amount = 3;
    int current_session = 0;
    bool skin_unlocked = false;
    bool try_skin_flag = false;
    std::shared_ptr<engine::AsyncOperation> Async1;

    // The view.
    float cross_and_cirlce_size = 0.8F;
    float prefab_size = 0.0F;
    std::vector<engine::Button*> buttons_board;
    engine::Vec2 end_point;
    engine::GameObject* win_line_particle = nullptr;

    // What the controller works with, found at start.
    ui::Skins_Engine* SE = nullptr;
    ui::Unlocked_skin_info* Skin_info = nullptr;
    Game_Statistic* stats = nullptr;
    ui::sounds_control* Audio = nullptr;
    ads::AdMob_Engine* ads = nullptr;
    ui::UI_Popup_Controller* Popup_controller = nullptr;

    // Panels of the scene.
    engine::GameObject* game_ui = nullptr;
    engine::GameObject* win_ui = nullptr;
    engine::GameObject* lose_ui = nullptr;
    engine::GameObject* draw_ui = nullptr;
    engine::GameObject* skin_unlocked_ui = nullptr;
    engine::GameObject* skins_ui = nullptr;
    engine::GameObject* selector_ui = nullptr;
    engine::GameObject* settings_ui = nullptr;
    engine::GameObject* info_ui = nullptr;
    engine::GameObject* reward_ui = nullptr;
    engine::GameObject* top_menu_ui = nullptr;
    engine::GameObject* event_system = nullptr;
    engine::GameObject* level_txt = nullptr;

    void start() override;
    void update() override;
    void fixed_update() override;

    // Set-up and turns.
    void random_player();
    int put_block_player(engine::Button& bt);
    engine::Routine ai_delay(float time);
    int put_block_ai(int x, int y);
    void enable_button_boards(bool value);
    void undo_move_click();
    void play_again();
    engine::Routine PreloadLevel();

    // The computer's move.
    bool ai_turn();

    // The decision after every mark.
    int check_vertical_win() { return board.check_vertical_win(); }
    int check_horizontal_win() { return board.check_horizontal_win(); }
    int check_right_cross_win() { return board.check_right_cross_win(); }
    int check_left_cross_win() { return board.check_left_cross_win(); }
    bool check_win_ai(int id, int /*win_line_size*/) { return board.check_win_ai(id); }
    void check_win();

    // Levels and the end of the match.
    static void change_level_adventure();
    engine::Routine win_delay();
    engine::Routine lose_delay();
    engine::Routine draw_delay();
    void check_skin_unlock();
    void skin_unlock_panel_in();
    void try_skin(int id);
    engine::Routine reward_ads_loading();

    // The board view.
    void create_board(int size);
    void refresh();
    void refresh_board();
    void change_selector();
    void draw_win_line();

private:
    engine::Button* cell(int x, int y) const;
    engine::Button* make_cell(int i, int j);
    void place_mark(int x, int y, int mark);
    void undo_allowance();
    void adapt_difficulty(bool won);
    void show_end_panel(engine::GameObject* panel, const std::string& animation_state);
};

} // namespace match
