/*
 * Builds the object tree of the match screen in code and wires it together. The controller, the
 * skin component and the button actions are created first, because the nodes made afterwards are
 * stored in their fields or call them from click handlers. Game_Engine later shows, hides and
 * animates the panels through those fields, and finds one label by its name. Registering the scene
 * under "Game" lets the scene manager run the builder whenever that scene is loaded.
 */
#include "match/GameScene.h"

#include "ads/AdMob_Engine.h"
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "match/Game_Statistic.h"
#include "match/PauseMenager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/Panel.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/TrailRenderer.h"
#include "ui/SceneKit.h"
#include "ui/Skins_Engine.h"
#include "ui/UI_Popup_Controller.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/prefab_actions.h"
#include "ui/sounds_control.h"

namespace match {

using engine::GameObject;
namespace kit = ui::kit;

namespace {

// Music and effects get separate audio sources, so the looping track and short sounds do not share
// one player. The fade clip sits on the music object itself.
ui::sounds_control& build_sound() {
    GameObject* sounds = GameObject::create("sounds");
    auto& control = sounds->add_component<ui::sounds_control>();
    GameObject* music = GameObject::create("music", sounds);
    control.music = &music->add_component<engine::AudioSource>();
    control.music->loop = true;
    music->add_component<engine::Animation>().add_clip("smooth_music_volume_down", 1.0F);
    control.effects = &GameObject::create("effects", sounds)->add_component<engine::AudioSource>();
    return control;
}

// The turn selector: the cross indicator, the gliding marker, the circle indicator.
void build_selector(GameObject* selector_ui, ui::Skins_Engine& se) {
    // The marker starts at x 220, on top of the circle indicator, and only the cross highlight is
    // switched off, so the selector opens on circle's turn. This agrees with a match in which the
    // computer, playing cross, has not taken the first move.
    se.selector = kit::node(selector_ui, "selector", {0.0F, 700.0F}, {700.0F, 160.0F});
    se.x_selector = kit::node(se.selector, "x_selector", {-220.0F, 0.0F}, {160.0F, 160.0F});
    kit::node(se.x_selector, "highlight")->set_active(false);
    GameObject* marker = kit::node(se.selector, "marker", {220.0F, 0.0F}, {180.0F, 180.0F});
    marker->add_component<engine::ParticleSystem>();
    se.o_selector = kit::node(se.selector, "o_selector", {220.0F, 0.0F}, {160.0F, 160.0F});
    kit::node(se.o_selector, "highlight");
}

void build_win_line(GameObject* game_ui, ui::Skins_Engine& se) {
    se.board_win_line = kit::node(game_ui, "board_win_line", {}, {900.0F, 900.0F});
    se.board_win_line->add_component<engine::LineRenderer>();
    kit::node(se.board_win_line, "win_particle")->add_component<engine::ParticleSystem>();
    kit::node(se.board_win_line, "lose_particle")->add_component<engine::ParticleSystem>();
    kit::node(se.board_win_line, "head")->add_component<engine::TrailRenderer>();
    // Hidden once its children are attached; the line has nothing to show until a match is won or
    // lost.
    se.board_win_line->set_active(false);
}

// `state` has to be the name that Game_Engine hands to show_end_panel for the same panel, such as
// "lose_animation" for lose_ui. The click handlers keep a reference to `actions`, so that
// component must live as long as the buttons.
GameObject* build_end_panel(GameObject* canvas, const std::string& name, const std::string& state,
                            ui::prefab_actions& actions) {
    GameObject* panel = kit::panel(canvas, name, false, {state});
    kit::button(
        panel, "play_again_bt", [&actions] { actions.Play_Again_Click(); }, {0.0F, -200.0F},
        {400.0F, 140.0F}, "PLAY AGAIN");
    kit::button(
        panel, "menu_bt", [&actions] { actions.Back_To_Menu_Click(); }, {0.0F, -400.0F},
        {400.0F, 140.0F}, "MENU");
    return panel;
}

} // namespace

void build_game_scene() {
    // Objects that live for the whole run exist before the match needs them.
    Game_Statistic::Instance();
    ui::UI_Popup_Controller::Instance();
    ui::Unlocked_skin_info::Instance();
    ads::AdMob_Engine::Instance();

    GameObject* canvas = kit::screen();
    GameObject* controller = GameObject::create("Game_Engine");
    // The Game_Engine constructor works out the computer's error interval from the settings, so
    // the error rate for this match has to be in place before the scene is built.
    auto& ge = controller->add_component<Game_Engine>();
    GameObject* skins = GameObject::create("Skins_Engine");
    auto& se = skins->add_component<ui::Skins_Engine>();
    auto& actions = skins->add_component<ui::prefab_actions>();
    build_sound();
    ge.event_system = engine::SceneManager::find_path("EventSystem");

    kit::node(canvas, "background", {}, {1080.0F, 1920.0F})->add_component<engine::Image>().sprite =
        "background";

    ge.top_menu_ui = kit::node(canvas, "top_menu_ui", {0.0F, 880.0F}, {1080.0F, 160.0F});
    kit::button(ge.top_menu_ui, "back_bt", [&actions] { actions.Back_To_Menu_Click(); },
                {-420.0F, 0.0F});
    // Both undo buttons occupy the same spot at x 420. The reward one starts hidden and is meant
    // to replace the other when the allowance is spent, so at most one should be active at a time.
    se.undo_bt = kit::button(
        ge.top_menu_ui, "undo_bt", [&actions] { actions.Undo_Click(); }, {420.0F, 0.0F},
        {220.0F, 120.0F}, "UNDO");
    se.undo_bt_reward = kit::button(
        ge.top_menu_ui, "undo_bt_reward", [&actions] { actions.Undo_Reward_Click(); },
        {420.0F, 0.0F}, {220.0F, 120.0F}, "+1 UNDO");
    se.undo_bt_reward->set_active(false);
    GameObject* level = kit::node(ge.top_menu_ui, "level", {0.0F, 0.0F}, {300.0F, 120.0F});
    ge.level_txt = kit::label(level, "level_txt", "");

    // The selector and the board have parents of their own, because the end routines of
    // Game_Engine hide selector_ui and game_ui while the top menu stays.
    ge.selector_ui = kit::node(canvas, "selector_ui");
    build_selector(ge.selector_ui, se);

    ge.game_ui = kit::node(canvas, "game_ui", {}, {1080.0F, 1080.0F});
    se.game_board = kit::node(ge.game_ui, "game_board", {}, {900.0F, 900.0F});
    se.game_board->add_component<engine::Image>().sprite = "board";
    se.game_board->add_component<engine::GridLayoutGroup>();
    se.game_board->add_component<engine::Animation>().add_clip("undo_board_animation", 0.4F);
    // Comes after the board so that the line is a later sibling under game_ui, with the same 900
    // by 900 area.
    build_win_line(ge.game_ui, se);

    ge.win_ui = build_end_panel(canvas, "win_ui", "win_animation", actions);
    // The win routine looks this label up by the name "play_again_text_var" to set its translated
    // text; under another name it would keep "NEXT".
    kit::label(ge.win_ui, "play_again_text_var", "NEXT", {0.0F, 200.0F});
    // The win routine plays the particle system it finds among the children of win_ui.
    kit::node(ge.win_ui, "win_particles")->add_component<engine::ParticleSystem>();
    ge.lose_ui = build_end_panel(canvas, "lose_ui", "lose_animation", actions);
    ge.draw_ui = build_end_panel(canvas, "draw_ui", "draw_animation", actions);
    ge.skin_unlocked_ui = kit::panel(canvas, "skin_unlocked_ui", false);
    ge.skins_ui = kit::panel(canvas, "skins_ui", false);
    ge.settings_ui = kit::panel(canvas, "settings_ui", false);
    ge.reward_ui = kit::panel(canvas, "reward_ui", false);

    // The rules panel: how many marks in a row win; it shows when the win length changes.
    ge.info_ui = kit::panel(canvas, "info_ui", true);
    kit::label(ge.info_ui, "info_txt",
               "Get " + std::to_string(GameConstants::win_line_size) + " in a row to win");
    // The panel pointer is copied into the handler, so the click does not depend on the
    // controller's field.
    kit::button(
        ge.info_ui, "info_ok_bt", [panel = ge.info_ui] { engine::hide_panel(panel); },
        {0.0F, -300.0F}, {300.0F, 140.0F}, "OK");

    // Created without a parent, so the pause menu has its own Canvas instead of hanging under the
    // match canvas. Only that Canvas is disabled at first; the object itself is not deactivated,
    // and its PauseMenager component is there for the two buttons to call.
    GameObject* pause = kit::node(nullptr, "pause_ui", {}, {1080.0F, 1920.0F});
    pause->add_component<engine::Canvas>().set_enabled(false);
    pause->add_component<engine::Image>().sprite = "panel";
    pause->add_component<engine::InputBlocker>();
    auto& pause_menu = pause->add_component<PauseMenager>();
    kit::button(
        pause, "resume_bt", [&pause_menu] { pause_menu.ResumeBt(); }, {0.0F, 0.0F},
        {400.0F, 140.0F}, "RESUME");
    kit::button(
        pause, "quit_bt", [&pause_menu] { pause_menu.QuitBt(); }, {0.0F, -200.0F}, {400.0F, 140.0F},
        "QUIT");
}

void register_game_scene() {
    // The name must stay "Game": Game_Engine uses it both for the preload and for a direct
    // restart.
    engine::SceneManager::register_scene("Game", build_game_scene);
}

} // namespace match
