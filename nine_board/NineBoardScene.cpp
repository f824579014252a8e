#include "nine_board/NineBoardScene.h"

#include "ads/AdMob_Engine.h"
#include "nine_board/GameBoard.h"
#include "nine_board/NineBoard_Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/TrailRenderer.h"
#include "services/FirebaseSceneEvent.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

#include <array>
#include <string>

namespace nine_board {

using engine::GameObject;
using engine::Vec2;
namespace kit = ui::kit;

namespace {

// The master grid is 990 units wide: three small boards of 320 with 15 between them, and in
// each small board three cells of 100 with 5 between them.
constexpr float board_step = 335.0F;
constexpr float board_size = 320.0F;
constexpr float cell_step = 105.0F;
constexpr float cell_size = 100.0F;

// Offset of row or column k (0..2) from the centre; rows run downwards.
Vec2 grid_offset(int k, float step) {
    return {static_cast<float>(k % 3 - 1) * step, static_cast<float>(1 - k / 3) * step};
}

void add_panel_clips(GameObject* object) {
    auto& clips = object->add_component<engine::Animation>();
    clips.add_clip("ui_in", 0.5F, engine::ClipEffect::appear);
    clips.add_clip("ui_out", 0.5F, engine::ClipEffect::disappear);
}

using part = ui::skin_look::part;

// Every drawn part of the screen takes its colours and shapes from the selected skin.
GameObject* look(GameObject* o, part role) {
    o->add_component<ui::skin_look>().role = role;
    return o;
}

engine::Prefab mark_template(const std::string& letter, const std::string& sprite, part role) {
    engine::Prefab mark;
    mark.name = letter;
    mark.rect.size = {cell_size * 0.9F, cell_size * 0.9F};
    mark.build = [sprite, role](GameObject& o) {
        auto& image = o.add_component<engine::Image>();
        image.sprite = sprite;
        image.raycast_target = false;
        look(&o, role);
    };
    return mark;
}

void build_sound() {
    GameObject* sounds = GameObject::create("sounds");
    auto& control = sounds->add_component<ui::sounds_control>();
    control.music = &GameObject::create("music", kit::sound_holder(sounds, "bgsound"))
                         ->add_component<engine::AudioSource>();
    control.music->loop = true;
    control.effects = &GameObject::create("effects", kit::sound_holder(sounds, "soundeffect"))
                           ->add_component<engine::AudioSource>();
}

// The turn indicator: a cross and a circle marker, each inside its own slot, and the particle
// that glides to the slot of the side to move.
void build_selectors(GameObject* canvas, Special_Engine& se) {
    se.selector_panel = kit::node(canvas, "selector_panel", {0.0F, 700.0F}, {700.0F, 200.0F});
    add_panel_clips(se.selector_panel);
    GameObject* x_slot = kit::node(se.selector_panel, "x_slot", {-220.0F, 0.0F}, {180.0F, 180.0F});
    se.x_selector = kit::node(x_slot, "x_selector", {}, {160.0F, 160.0F});
    se.x_selector->add_component<engine::Image>().sprite = "cross";
    look(se.x_selector, part::cross_mark);
    se.x_selector->set_active(false);
    GameObject* o_slot = kit::node(se.selector_panel, "o_slot", {220.0F, 0.0F}, {180.0F, 180.0F});
    se.o_selector = kit::node(o_slot, "o_selector", {}, {160.0F, 160.0F});
    se.o_selector->add_component<engine::Image>().sprite = "circle";
    look(se.o_selector, part::circle_mark);
    se.ParticleSelector = kit::node(se.selector_panel, "ParticleSelector", {220.0F, 0.0F});
    se.ParticleSelector->add_component<engine::ParticleSystem>();
    // Says in words whose turn it is, in that side's colour.
    GameObject* turn = kit::label(se.selector_panel, "turn_txt", "YOUR TURN", {0.0F, -140.0F});
    turn->rect().size = {900.0F, 80.0F};
    turn->get_component<engine::Text>()->font_size = 56.0F;
    look(turn, part::circle);
    se.turn_txt = turn;
}

GameObject* build_cell(GameObject* board_object, GameBoard& board, int k) {
    GameObject* cell =
        kit::node(board_object, "n", grid_offset(k, cell_step), {cell_size, cell_size});
    cell->add_component<engine::Image>().sprite = "cell";
    look(cell, part::cell);
    cell->add_component<engine::Button>().add_listener([&board, cell] { board.Human_Turn(*cell); });
    board.view_board[static_cast<std::size_t>(k / 3)][static_cast<std::size_t>(k % 3)] = cell;
    return cell;
}

// The master grid: the nine small boards "0".."8", each with its nine cells. It is a drawing
// root of its own, so scripts reach a cell as "game_board/4/#0".
void build_master_grid(Special_Engine& se) {
    se.game_board = kit::node(nullptr, "game_board", {0.0F, -100.0F}, {990.0F, 990.0F});
    se.game_board->add_component<engine::Canvas>();
    // The backdrop shows between the small boards.
    se.game_board->add_component<engine::Image>().sprite = "none";
    auto& grid = se.game_board->add_component<engine::GridLayoutGroup>();
    grid.cell_size = {board_size, board_size};
    grid.spacing = {board_step - board_size, board_step - board_size};
    grid.constraint_count = 3;
    add_panel_clips(se.game_board);
    // The board area is the master grid itself: it leaves with the other panels at the end.
    se.game_panel = se.game_board;

    for (int position = 0; position < 9; ++position) {
        GameObject* board_object =
            kit::node(se.game_board, std::to_string(position), grid_offset(position, board_step),
                      {board_size, board_size});
        auto& background = board_object->add_component<engine::Image>();
        background.sprite = "small_board";
        look(board_object, part::board);
        auto& cells = board_object->add_component<engine::GridLayoutGroup>();
        cells.cell_size = {cell_size, cell_size};
        cells.spacing = {cell_step - cell_size, cell_step - cell_size};
        cells.constraint_count = 3;
        auto& board = board_object->add_component<GameBoard>();
        se.boards[static_cast<std::size_t>(position)] = &board;
        for (int k = 0; k < 9; ++k) {
            build_cell(board_object, board, k);
        }
    }
}

void build_effects(Special_Engine& se) {
    GameObject* effects = kit::node(nullptr, "effects", {}, {1080.0F, 1920.0F});
    effects->add_component<engine::Canvas>();
    se.SubWinParticle = kit::node(effects, "SubWinParticle");
    se.SubWinParticle->add_component<engine::ParticleSystem>();
    se.board_win_line = kit::node(effects, "board_win_line", {}, {1080.0F, 1920.0F});
    se.board_win_line->add_component<engine::LineRenderer>();
    se.board_win_line->set_active(false);
    se.win_line_particle = kit::node(effects, "win_line_particle");
    se.win_line_particle->add_component<engine::ParticleSystem>();
    se.TrailWinLine = kit::node(effects, "TrailWinLine");
    se.TrailWinLine->add_component<engine::TrailRenderer>();
}

// An invisible full-screen image over the boards; while it catches presses no cell gets one.
void build_touch_blocker(Special_Engine& se) {
    se.block_player = kit::node(nullptr, "block_player", {}, {1080.0F, 1920.0F});
    se.block_player->add_component<engine::Canvas>();
    auto& image = se.block_player->add_component<engine::Image>();
    image.color = {0.0F, 0.0F, 0.0F, 0.0F};
    image.raycast_target = false;
    se.block_player->add_component<engine::InputBlocker>().set_enabled(false);
}

// The end panels hold the selected skin's end card, as the main match shows it below the final
// board; the controller puts the card in when the match ends. They let the board show through.
GameObject* build_end_panel(GameObject* canvas, const std::string& name) {
    GameObject* panel = kit::panel(canvas, name, false);
    panel->get_component<engine::Image>()->color.a = 0.0F;
    return panel;
}

// The rules, over everything: on the first nine-board match and from the "?" of the top bar.
void build_rules_panel(GameObject* canvas, Special_Engine& se) {
    GameObject* panel = look(kit::panel(canvas, "rules_ui", false), part::veil);
    GameObject* card = look(kit::node(panel, "rules_card", {}, {940.0F, 1000.0F}), part::card);
    card->add_component<engine::Image>();
    GameObject* title =
        look(kit::label(card, "rules_title", "NINE BOARDS", {0.0F, 380.0F}), part::circle);
    title->rect().size = {860.0F, 120.0F};
    title->get_component<engine::Text>()->font_size = 84.0F;
    const std::array<const char*, 4> lines = {
        "WIN A SMALL BOARD TO CLAIM ITS SQUARE",
        "THREE SQUARES IN A ROW WIN THE MATCH",
        "A FULL BOARD WITHOUT A LINE IS DEAD",
        "PLAY ON ANY BOARD STILL IN PLAY",
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        GameObject* line = look(kit::label(card, "rules_line_" + std::to_string(i + 1), lines[i],
                                           {0.0F, 220.0F - 110.0F * static_cast<float>(i)}),
                                part::label);
        line->rect().size = {860.0F, 90.0F};
        line->get_component<engine::Text>()->font_size = 40.0F;
    }
    GameObject* ok = look(kit::button(
                              card, "rules_ok_bt", [&se] { se.close_rules(); }, {0.0F, -360.0F},
                              {440.0F, 140.0F}, "OK"),
                          part::button);
    ok->get_component_in_children<engine::Text>(true)->font_size = 56.0F;
    ok->set_tag(engine::Input::back_tag);
    se.rules_panel = panel;
}

void build_end_panels(Special_Engine& se) {
    GameObject* panels = kit::node(nullptr, "panels", {}, {1080.0F, 1920.0F});
    panels->add_component<engine::Canvas>();
    se.win_panel = build_end_panel(panels, "win_panel");
    se.lose_panel = build_end_panel(panels, "lose_panel");
    se.draw_panel = build_end_panel(panels, "draw_panel");
    build_rules_panel(panels, se);
}

} // namespace

void build_special_scene() {
    game_services::FirebaseSceneEvent::place("special");
    ads::AdMob_Engine::Instance();

    GameObject* canvas = kit::screen();
    GameObject::create("theme_holder")->add_component<ui::theme_holder>();
    GameObject* background = kit::node(canvas, "background", {}, {1080.0F, 1920.0F});
    background->add_component<engine::Image>().sprite = "background";
    look(background, part::background);
    GameObject* controller = GameObject::create("Special_Engine");
    auto& se = controller->add_component<Special_Engine>();
    se.X_Prefab = mark_template("x", "cross", part::cross_mark);
    se.O_Prefab = mark_template("o", "circle", part::circle_mark);
    build_sound();
    build_selectors(canvas, se);

    // Drawn in this order: the boards, the effects over them, the touch blocker over both, the
    // back button, and the end panels on top, whose buttons stay usable once the boards are
    // blocked for good.
    build_master_grid(se);
    build_effects(se);
    build_touch_blocker(se);
    // The way back stays over the blocker: the player can leave while the computer thinks.
    GameObject* bar = kit::node(nullptr, "top_bar", {}, {1080.0F, 1920.0F});
    bar->add_component<engine::Canvas>();
    GameObject* back = kit::button(
        bar, "back_bt", [&se] { se.BackToMenuButton(); }, {-430.0F, 850.0F}, {150.0F, 120.0F},
        "\u25C0");
    look(back, part::button)->get_component<ui::skin_look>()->keep_face = true;
    back->set_tag(engine::Input::back_tag);
    GameObject* rules = kit::button(
        bar, "rules_bt", [&se] { se.open_rules(); }, {430.0F, 850.0F}, {150.0F, 120.0F}, "?");
    look(rules, part::button)->get_component<ui::skin_look>()->keep_face = true;
    rules->get_component_in_children<engine::Text>(true)->font_size = 64.0F;
    build_end_panels(se);
}

void register_special_scene() {
    engine::SceneManager::register_scene("special", build_special_scene);
}

} // namespace nine_board
