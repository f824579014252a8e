#pragma once

#include "match/Match_Screen.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"
#include "ui/Listening.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Button;
} // namespace engine
namespace match {
class Game_Engine;
}

namespace ui {

struct skin;
class Board_View;
class match_audio;
class undo_button;
class Fading;
class skin_list;

// The match screen's look. At the start of a match it ends a skin trial, dresses every screen
// part with the selected skin's templates and then has the board view make the cells; it
// changes the skin chosen in the skin list (`skin_list`), announces a skin unlocked by a level,
// animates a level-up, moves the final board over the end card, and leads back to the menu.
// The skin's undo buttons go to `undo_button`, its sounds through `match_audio`. It is the
// screen the match controller asks for unlocks, popups and tried skins.
class Skins_Engine : public engine::Component, public match::Match_Screen {
public:
    Skins_Engine();

    std::vector<skin>* skins = nullptr;
    // Wired by the scene builder.
    match::Game_Engine* GE = nullptr;
    Board_View* board_view = nullptr;
    match_audio* audio = nullptr;
    undo_button* undo = nullptr;

    // The screen's panels that the skin list, the settings and an unlock slide in and out,
    // wired by the scene builder (ui/Match_Panels shows the end panels among them).
    engine::GameObject* game_ui = nullptr;
    engine::GameObject* selector_ui = nullptr;
    engine::GameObject* top_menu_ui = nullptr;
    engine::GameObject* skins_ui = nullptr;
    engine::GameObject* settings_ui = nullptr;
    engine::GameObject* reward_ui = nullptr;
    engine::GameObject* win_ui = nullptr;
    engine::GameObject* lose_ui = nullptr;
    engine::GameObject* draw_ui = nullptr;
    engine::GameObject* skin_unlocked_ui = nullptr;

    // The screen parts a skin replaces.
    engine::GameObject* selector = nullptr;
    engine::GameObject* background = nullptr;
    engine::GameObject* settings_icon = nullptr;
    engine::GameObject* back_icon_menu = nullptr;
    engine::GameObject* change_theme_bt = nullptr;
    engine::GameObject* undo_bt = nullptr;
    engine::GameObject* undo_bt_reward = nullptr;
    engine::GameObject* game_board = nullptr;
    engine::GameObject* board_win_line = nullptr;
    engine::GameObject* win_panel = nullptr;
    engine::GameObject* draw_panel = nullptr;
    engine::GameObject* lose_panel = nullptr;
    engine::GameObject* skin_unlock_panel = nullptr;
    engine::GameObject* info_panel = nullptr;

    // Found inside the selector.
    engine::GameObject* level_txt = nullptr;
    engine::GameObject* x_selector = nullptr;
    engine::GameObject* o_selector = nullptr;
    engine::GameObject* panel_win_line_circle = nullptr;
    engine::GameObject* win_line = nullptr;

    // The skin list of the screen; a choice in it comes back to `change_skin_id`.
    skin_list* list = nullptr;

    // Effects and clips.
    engine::GameObject* change_skin_particle = nullptr;
    Fading* fade_effect = nullptr;
    engine::GameObject* FadeInAnimation = nullptr;
    std::string change_theme_clip = "tone wave=sine freq=520 to=1560 length=0.35 volume=0.45";
    std::string level_up = "tone wave=triangle freq=660 notes=0/5/9 step=0.07 length=0.3";
    std::string level_up_impact = "tone wave=noise freq=200 length=0.25 volume=0.4";

    bool selector_anim = false;
    bool change_skin_flag = false;

    // The selected skin (GameConstants::skin_id).
    static skin& current();

    void start() override;
    void on_destroy() override;

    // What the match controller asks of its screen.
    void check_skin_unlock() override;
    void skin_unlock_panel_in() override;
    void show_popups() override;
    void change_skin_id(int id) override;
    std::string skin_name(int id) const override;

    void apply_skin();
    void replace_prefab(engine::GameObject*& old, const engine::Prefab& replacement);
    void save_skin_id();
    void load_skin_id();
    // Stores skin `id` as unlocked and opens its panel; nothing when it already was.
    void unlocking_new_skin(int id);
    // The two halves: true when the skin was locked until now.
    bool store_unlock(int id);
    // The end cards' line of score totals (and, against the computer, the win streak).
    void show_totals();
    void open_unlock_panel();
    engine::Routine level_up_delay();
    void create_win_line_image();
    void backToMenu();
    void close_settings();
    void close_skin_menu();
    void update_all_text();
    void update_all_blank_bt();

private:
    engine::Routine win_line_image_delay();
    void listen_to_match();
    void on_match_ended();
    void on_result_shown();
    int win_line_size() const;
    void select(int id);
    void attach_handlers();
    void click_sound();
    void play_clip(const std::string& clip);

    Listening listening_;
};

} // namespace ui
