/*
 * Builds the match screen as a tree of game objects and wires its components to one another. The
 * objects that live for the whole run come up first, then the controllers with plain pointers
 * between them, then the canvas from the background to the effects, and last the separate pause
 * layer. Match_Panels receives the panels as they are made, and Skins_Engine and the board dimmer
 * get copies of the pointers they need. Buttons act through callbacks that refer to those
 * controllers, so a controller has to exist before the parts that call it.
 */
#include "scenes/GameScene.h"

#include "ads/AdMob_Engine.h"
#include "match/Game_Engine.h"
#include "match/Game_Statistic.h"
#include "match/Match_Settings.h"
#include "match/PauseMenager.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/Panel.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/TrailRenderer.h"
#include "services/FirebaseSceneEvent.h"
#include "ui/Board_View.h"
#include "ui/DarkenBoard.h"
#include "ui/Fading.h"
#include "ui/Match_Panels.h"
#include "ui/SceneKit.h"
#include "ui/Skins_Engine.h"
#include "ui/UI_Popup_Controller.h"
#include "ui/UI_Popup_Database.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/ai_thinking.h"
#include "ui/match_audio.h"
#include "ui/multimover.h"
#include "ui/prefab_actions.h"
#include "ui/settings_panel.h"
#include "ui/skin_list.h"
#include "ui/skin_look.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"
#include "ui/undo_button.h"

namespace scenes {

using engine::GameObject;
using match::Game_Engine;
namespace kit = ui::kit;

namespace {

// Music and effects get separate sources, so the loop flag and the volume clips set on the music
// object leave the effects alone. The reference returned is to the component on the "sounds"
// object and is good for as long as that object lives.
ui::sounds_control& build_sound() {
    GameObject* sounds = GameObject::create("sounds");
    auto& control = sounds->add_component<ui::sounds_control>();
    GameObject* music = GameObject::create("music", kit::sound_holder(sounds, "bgsound"));
    control.music = &music->add_component<engine::AudioSource>();
    control.music->loop = true;
    auto& fades = music->add_component<engine::Animation>();
    fades.add_clip("smooth_music_volume_down", 1.0F, engine::ClipEffect::volume_dip);
    fades.add_clip("smooth_music_change", 1.5F, engine::ClipEffect::volume_fade);
    control.effects = &GameObject::create("effects", kit::sound_holder(sounds, "soundeffect"))
                           ->add_component<engine::AudioSource>();
    return control;
}

// A screen part that the selected skin dresses: an empty stand-in in its own slot, replaced by
// the skin's template when the match starts (and on every skin change).
GameObject* slot(GameObject* parent, const std::string& name, engine::Vec2 position = {},
                 engine::Vec2 size = {100.0F, 100.0F}) {
    // The position goes to the holder and the part inside stays at its origin, so whatever takes
    // the part's place in the holder lands on the same spot. The caller gets the inner part, not
    // the holder: for "back_bt" the holder is "back_bt_slot".
    GameObject* holder = kit::node(parent, name + "_slot", position, size);
    return kit::node(holder, name, {}, size);
}

// A block of the match screen that slides out for the skin list and the settings.
void add_screen_clips(GameObject* o) {
    // ui_in and ui_in_skin_change are the same half-second effect under two names; changing the
    // length of one leaves the other as it is.
    auto& clips = o->add_component<engine::Animation>();
    clips.add_clip("ui_in", 0.5F, engine::ClipEffect::appear);
    clips.add_clip("ui_out", 0.5F, engine::ClipEffect::disappear);
    clips.add_clip("ui_in_skin_change", 0.5F, engine::ClipEffect::appear);
}

// Hands back two objects: the panel as the return value, and through skin_part the empty node
// inside it that takes the skin's card. skin_part is a reference to the caller's pointer, so the
// call for "win_ui" fills panels.win_ui and se.win_panel together.
GameObject* build_end_panel(GameObject* canvas, const std::string& name, const std::string& state,
                            GameObject*& skin_part, const std::string& part_name) {
    GameObject* panel = kit::panel(canvas, name, false, {state});
    // The skin's card carries the look; the board shows dimmed around it.
    panel->get_component<engine::Image>()->color.a = 0.0F;
    skin_part = kit::node(panel, part_name, {}, {1080.0F, 1920.0F});
    return panel;
}

using part = ui::skin_look::part;

// The screen's own parts outside the skin's templates follow the selected skin too.
GameObject* look(GameObject* o, part role) {
    // Returns the object it was given, so that a call can be wrapped around the creation of a
    // label, button or panel without a separate variable.
    o->add_component<ui::skin_look>().role = role;
    return o;
}

GameObject* skin_button(GameObject* button) {
    return look(button, part::button);
}

GameObject* screen_panel(GameObject* canvas, const std::string& name) {
    return look(kit::panel(canvas, name, false), part::screen);
}

} // namespace

// The names ge, se, panels, audio and the like are references to components, not local copies, so
// the callbacks that capture them still reach the components after this function has returned.
// They hold as long as the objects of the scene do.
void build_game_scene() {
    game_services::FirebaseSceneEvent::place("Game");
    // Objects that live for the whole run exist before the match needs them.
    match::Game_Statistic* stats = match::Game_Statistic::Instance();
    // The results of this call and the next are dropped: nothing below needs a pointer to these
    // two, the calls are made so that the objects exist.
    ui::UI_Popup_Controller::Instance();
    ui::Unlocked_skin_info::Instance();
    ads::AdMob_Engine* adverts = ads::AdMob_Engine::Instance();

    // Parts are added to this canvas from back to front: background, menus and board, the dimmer,
    // the panels, then the effects. A new part belongs at the place in this order where it should
    // be covered or cover others.
    GameObject* canvas = kit::screen();
    GameObject::create("theme_holder")->add_component<ui::theme_holder>();
    GameObject* controller = GameObject::create("Game_Engine");
    auto& ge = controller->add_component<Game_Engine>();
    // The match is fixed here, once: its board, win length, computer and level go to every part
    // that needs them, and what it hands on is stored for the menus and the next match.
    ge.settings = match::Match_Settings::next_match();
    // The callback refers to ge and reads its settings when it fires, so what is stored is the
    // settings of that moment and not those set just above.
    ge.handed_on.add([&ge] { match::Match_Settings::hand_on(ge.settings); });
    GameObject* skins = GameObject::create("Skins_Engine");
    auto& se = skins->add_component<ui::Skins_Engine>();
    auto& actions = skins->add_component<ui::prefab_actions>();
    auto& view = GameObject::create("Board_View")->add_component<ui::Board_View>();
    auto& sound = build_sound();
    // After the skins controller, which fills the end cards in before they show.
    auto& panels = GameObject::create("Match_Panels")->add_component<ui::Match_Panels>();
    // The links run both ways: ge.screen points to se and se.GE back to ge, and view and se hold
    // each other too. That is why both ends are created before the first link is set.
    panels.GE = &ge;
    ge.screen = &se;
    ge.stats = stats;
    ge.ads = adverts;
    se.GE = &ge;
    se.board_view = &view;
    auto& audio = skins->add_component<ui::match_audio>();
    audio.GE = &ge;
    audio.Audio = &sound;
    se.audio = &audio;
    auto& undo = skins->add_component<ui::undo_button>();
    undo.GE = &ge;
    // The undo click sounds through the match_audio component, which therefore has to be added
    // before this one.
    undo.click = [&audio] { audio.click(); };
    se.undo = &undo;
    view.GE = &ge;
    view.SE = &se;
    view.Audio = &sound;

    se.background = slot(canvas, "background", {}, {1080.0F, 1920.0F});

    panels.top_menu_ui = kit::node(canvas, "top_menu_ui", {0.0F, 850.0F}, {1080.0F, 160.0F});
    add_screen_clips(panels.top_menu_ui);
    se.back_icon_menu = slot(panels.top_menu_ui, "back_bt", {-430.0F, 0.0F});
    se.settings_icon = slot(panels.top_menu_ui, "settings_bt", {-265.0F, 0.0F});
    se.change_theme_bt = slot(panels.top_menu_ui, "change_theme_bt", {180.0F, 0.0F});
    // Both undo buttons share this one slot. The reward variant starts inactive, so the two do not
    // show on top of each other.
    GameObject* undo_slot = kit::node(panels.top_menu_ui, "undo_slot", {400.0F, 0.0F});
    se.undo_bt = kit::node(undo_slot, "undo_bt");
    se.undo_bt_reward = kit::node(undo_slot, "undo_bt_reward");
    se.undo_bt_reward->set_active(false);

    panels.selector_ui = kit::node(canvas, "selector_ui", {0.0F, 560.0F}, {900.0F, 320.0F});
    add_screen_clips(panels.selector_ui);
    se.selector = kit::node(panels.selector_ui, "selector");
    se.level_txt = kit::label(se.selector, "level_txt", "");
    // The computer thinking: dots beside the selector, with their sound when effects are on.
    GameObject* thinking =
        kit::node(panels.selector_ui, "ai_thinking", {-360.0F, 50.0F}, {160.0F, 90.0F});
    GameObject* dots = kit::label(thinking, "aithink", "\u2022\u2022\u2022");
    dots->rect().size = {160.0F, 90.0F};
    dots->set_tag("aithink");
    dots->get_component<engine::Text>()->font_size = 64.0F;
    look(dots, part::cross);
    dots->add_component<engine::AudioSource>().clip =
        "tone wave=sine freq=520 to=600 length=0.06 volume=0.2";
    dots->add_component<ui::multimover>();
    dots->set_active(false);
    // The component sits on the parent and not on the dots, so hiding the dots, as done just
    // above, does not switch off the component that holds them as its indicator.
    auto& shows = thinking->add_component<ui::ai_thinking>();
    shows.GE = &ge;
    shows.indicator = dots;

    panels.game_ui = kit::node(canvas, "game_ui", {0.0F, -200.0F}, {1080.0F, 1080.0F});
    add_screen_clips(panels.game_ui);
    se.game_board = kit::node(panels.game_ui, "game_board", {}, {900.0F, 900.0F});
    se.game_board->add_component<engine::GridLayoutGroup>();
    // It has the board's position and size, so that a line drawn in it matches the cells. It is a
    // sibling of game_board and not a child, because the board's grid layout would arrange a child
    // as one more cell.
    se.board_win_line = kit::node(panels.game_ui, "board_win_line", {}, {900.0F, 900.0F});
    se.board_win_line->set_active(false);

    // Behind the end panels the board dims.
    GameObject* dim = kit::node(canvas, "darken_board", {}, {1080.0F, 1920.0F});
    // The image spans the whole screen; as a raycast target it would take the touches meant for
    // the board beneath it.
    dim->add_component<engine::Image>().raycast_target = false;
    auto& darken = dim->add_component<ui::DarkenBoard>();
    darken.darken = 140.0F;

    panels.win_ui = build_end_panel(canvas, "win_ui", "win_animation", se.win_panel, "win_panel");
    panels.lose_ui =
        build_end_panel(canvas, "lose_ui", "lose_animation", se.lose_panel, "lose_panel");
    panels.draw_ui =
        build_end_panel(canvas, "draw_ui", "draw_animation", se.draw_panel, "draw_panel");
    panels.skin_unlocked_ui = build_end_panel(canvas, "skin_unlocked_ui", "unlock_skin_panel",
                                              se.skin_unlock_panel, "skin_unlock_panel");
    panels.skins_ui = screen_panel(canvas, "skins_ui");
    // A choice in the skin list goes to the skins controller; TRY asks the match for a trial.
    auto& list = ui::fill_skin_list_panel(panels.skins_ui, [&se] { se.close_skin_menu(); });
    // The two callbacks go to different controllers: a chosen skin is changed at once by se, while
    // a trial is for the match to decide. Both pass on the skin's id.
    list.chosen = [&se](int id) { se.change_skin_id(id); };
    list.tried = [&ge](int id) { ge.try_skin(id); };
    se.list = &list;
    panels.settings_ui = screen_panel(canvas, "settings_ui");
    ui::fill_settings_panel(panels.settings_ui, &sound, [&se] { se.close_settings(); });
    panels.reward_ui = screen_panel(canvas, "reward_ui");
    look(kit::label(panels.reward_ui, "reward_txt", "Waiting for the video..."), part::label)
        ->rect()
        .size = {1000.0F, 80.0F};
    // The wait covers the screen, so it carries its own way out.
    skin_button(kit::button(
                    panels.reward_ui, "reward_cancel_bt", [&ge] { ge.cancel_reward_wait(); },
                    {0.0F, -300.0F}, {400.0F, 140.0F}, "CANCEL"))
        ->set_tag(engine::Input::back_tag);
    panels.no_video_ui = screen_panel(canvas, "no_video_ui");
    look(kit::label(panels.no_video_ui, "no_video_txt", "No video right now"), part::label)
        ->rect()
        .size = {1000.0F, 80.0F};
    // Closing this notice hides the panel and tells the match nothing, unlike CANCEL on the reward
    // panel, which goes through ge to end the wait.
    skin_button(kit::button(
                    panels.no_video_ui, "no_video_ok_bt",
                    [&panels] { engine::hide_panel(panels.no_video_ui); }, {0.0F, -300.0F},
                    {400.0F, 140.0F}, "OK"))
        ->set_tag(engine::Input::back_tag);
    // These assignments copy pointers, so they have to stay below the creation of the panels. A
    // panel exchanged in Match_Panels later on would have to be set here again, and in the dimmer
    // too if it is one of those given to it below.
    se.game_ui = panels.game_ui;
    se.selector_ui = panels.selector_ui;
    se.top_menu_ui = panels.top_menu_ui;
    se.skins_ui = panels.skins_ui;
    se.settings_ui = panels.settings_ui;
    se.reward_ui = panels.reward_ui;
    se.win_ui = panels.win_ui;
    se.lose_ui = panels.lose_ui;
    se.draw_ui = panels.draw_ui;
    se.skin_unlocked_ui = panels.skin_unlocked_ui;
    darken.win = panels.win_ui;
    darken.lose = panels.lose_ui;
    darken.draw = panels.draw_ui;
    // Despite its name, this field receives the whole settings panel, which holds more to the
    // dimmer than the three results of a match: it is a fourth panel to watch beside them.
    darken.soundOptions = panels.settings_ui;

    // The rules panel: how many marks in a row win; it shows when the win length changes.
    panels.info_ui = look(kit::panel(canvas, "info_ui", true), part::veil);
    // Counts on kit::panel having put an Animation on the panel. The clip joins that component, so
    // the panel's way out plays from the same place as its other clips.
    panels.info_ui->get_component<engine::Animation>()->add_clip("info_panel_out", 0.5F,
                                                                 engine::ClipEffect::disappear);
    se.info_panel = kit::node(panels.info_ui, "info_panel", {}, {1080.0F, 1920.0F});

    // Effects over everything: the skin-change sparkle, the scene fade, and the fade out.
    se.change_skin_particle =
        kit::node(canvas, "change_skin_particle", {0.0F, 200.0F}, {1080.0F, 1400.0F});
    // Without looping, the sparkle runs out by itself after it has been played.
    se.change_skin_particle->add_component<engine::ParticleSystem>().loop = false;
    GameObject* fade = kit::node(canvas, "fade_effect", {}, {1080.0F, 1920.0F});
    se.fade_effect = &fade->add_component<ui::Fading>();
    fade->get_component<ui::Fading>()->fade_color = {0.0F, 0.0F, 0.0F, 1.0F};
    se.FadeInAnimation = kit::node(canvas, "FadeInAnimation", {}, {1080.0F, 1920.0F});
    se.FadeInAnimation->add_component<engine::Animator>().add_state("end");
    (void)actions;

    // The pause layer has no parent and brings a canvas of its own, so its sort order is set apart
    // from that of the match canvas.
    GameObject* pause = kit::node(nullptr, "pause_ui", {}, {1080.0F, 1920.0F});
    auto& pause_layer = pause->add_component<engine::Canvas>();
    // The layer is hidden by switching off its canvas and not by making the object inactive, since
    // the PauseMenager that runs it sits on the same object.
    pause_layer.set_enabled(false);
    // The pause covers everything, the popups between matches too.
    pause_layer.sort_order = ui::UI_Popup_Database::layer_sort_order + 1;
    pause->add_component<engine::Image>().sprite = "panel";
    look(pause, part::screen);
    pause->add_component<engine::InputBlocker>();
    auto& pause_menu = pause->add_component<match::PauseMenager>();
    skin_button(kit::button(
                    pause, "resume_bt", [&pause_menu] { pause_menu.ResumeBt(); }, {0.0F, 0.0F},
                    {400.0F, 140.0F}, "RESUME"))
        ->set_tag(engine::Input::back_tag);
    // Unlike RESUME this button carries no back tag, so going back from the pause is tied to
    // resuming and not to leaving the match.
    skin_button(kit::button(
        pause, "quit_bt", [&pause_menu] { pause_menu.QuitBt(); }, {0.0F, -200.0F}, {400.0F, 140.0F},
        "QUIT"));
}

// Hands over the function itself; no object is created until the scene manager calls it.
void register_game_scene() {
    engine::SceneManager::register_scene("Game", build_game_scene);
}

} // namespace scenes
