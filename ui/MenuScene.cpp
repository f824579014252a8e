/*
 * Builds the main menu in code and wires its presses to the components that do the work.
 * build_menu_scene sets up the long-lived services, the canvas and the controllers, gathers
 * pointers to them in a Menu, and hands that to one build function per part. These functions fill
 * in fields of Menu_Engine that later ones read, so their order matters. A handler that needs a
 * panel built after it finds that panel at the press, by name or through Menu_Engine. Moving
 * between panels means ui_out_animation on what leaves and ui_in_animation on what comes.
 */
#include "ui/MenuScene.h"

#include "ads/AdBackButton.h"
#include "ads/AdMob_Engine.h"
#include "match/GameConstants.h"
#include "match/Game_Statistic.h"
#include "match/GlobalStats.h"
#include "match/analitycs.h"
#include "platform/engine/Input.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "services/Events_Controller.h"
#include "services/FirebaseSceneEvent.h"
#include "services/Play_Game_Services.h"
#include "ui/AppShare.h"
#include "ui/CloudSpawner.h"
#include "ui/MenuClickEvent.h"
#include "ui/Menu_Engine.h"
#include "ui/SceneKit.h"
#include "ui/ShowLogIn.h"
#include "ui/SignInPopups.h"
#include "ui/StoreLinks.h"
#include "ui/UIController.h"
#include "ui/UI_Popup_Controller.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/custom_game_settings.h"
#include "ui/fish.h"
#include "ui/language_option.h"
#include "ui/level_tile.h"
#include "ui/menuscaller.h"
#include "ui/moreApps.h"
#include "ui/notice_panel.h"
#include "ui/screens/AchievementsScreen.h"
#include "ui/screens/LeaderboardsScreen.h"
#include "ui/screens/PlayerPicturePanel.h"
#include "ui/settings_panel.h"
#include "ui/skin_list.h"
#include "ui/skin_look.h"
#include "ui/slider_handle.h"
#include "ui/sound_switch.h"
#include "ui/soundbuttononof.h"
#include "ui/sounds_control.h"
#include "ui/swipe_menu.h"
#include "ui/swipe_menu_page.h"
#include "ui/theme_holder.h"
#include "ui/uisound.h"

#include <algorithm>
#include <array>
#include <string>

namespace ui {

using engine::GameObject;
using engine::Vec2;

namespace {

// 19 pages of 16 make 304 levels. They count from 0 in the code and from 1 in the object names, so
// the last one is level 303 and its tile is level_304.
constexpr int page_count = 19;
// level_button sets the tiles in rows of four, so 16 fills four rows. A fifth row would be centred
// at 330 - 4 x 220 = -550, outside a page that reaches down to -450.
constexpr int levels_per_page = 16;
// The levels (from 0) whose completion awards skins 1 to 7, spread over the first pages.
constexpr std::array<int, 7> gift_levels = {4, 14, 29, 44, 59, 79, 99};

// What the build functions share. It is a local of build_menu_scene and is gone once the scene is
// built, so a press handler has to copy the pointers it needs, as click = m.click does, and must
// not capture the Menu by reference. A field is null until the step that fills it has run; online
// stays null when there is no online builder.
struct Menu {
    Menu_Engine* engine = nullptr;
    MenuClickEvent* click = nullptr;
    moreApps* more = nullptr;
    AppShare* share = nullptr;
    sounds_control* sound = nullptr;
    Menu_Online_Builder* online = nullptr;
    GameObject* online_button = nullptr;
};

using part = skin_look::part;

// Every drawn part of the menu takes its colours from the selected skin.
GameObject* look(GameObject* o, part role) {
    // The same object is returned, so that building it, giving it a role and looking up a
    // component can be one expression.
    o->add_component<skin_look>().role = role;
    return o;
}

// The box of 1000 by 140 stays within the 1080-wide canvas. A caller may change the type size
// afterwards, as the name of the game does with 120.
GameObject* title(GameObject* parent, const std::string& name, const std::string& text,
                  Vec2 position) {
    GameObject* o = look(kit::label(parent, name, text, position), part::label);
    o->rect().size = {1000.0F, 140.0F};
    o->get_component<engine::Text>()->font_size = 96.0F;
    return o;
}

GameObject* caption(GameObject* parent, const std::string& name, const std::string& text,
                    Vec2 position, float size = 48.0F) {
    GameObject* o = look(kit::label(parent, name, text, position), part::label);
    o->get_component<engine::Text>()->font_size = size;
    return o;
}

// A panel over the whole menu, in the skin's backdrop colour.
GameObject* screen_panel(GameObject* canvas, const std::string& name) {
    return look(kit::panel(canvas, name, false), part::screen);
}

// The music and the effects each sit under a holder of the older pair of sound settings, so
// the sound button of the top bar silences them.
sounds_control& build_sound() {
    // Music and effects get separate holders so that one can be silenced without the other. The
    // control keeps plain pointers to the two sources, which live under the sounds object and not
    // under the canvas; the reference returned here is good for as long as that object exists.
    GameObject* sounds = GameObject::create("sounds");
    auto& control = sounds->add_component<sounds_control>();
    GameObject* music_holder = kit::sound_holder(sounds, "bgsound");
    auto& music = GameObject::create("music", music_holder)->add_component<engine::AudioSource>();
    music.loop = true;
    control.music = &music;
    control.effects = &GameObject::create("effects", kit::sound_holder(sounds, "soundeffect"))
                           ->add_component<engine::AudioSource>();
    return control;
}

// A button that closes its panel: the back key presses it too.
GameObject* as_back(GameObject* button) {
    button->set_tag(engine::Input::back_tag);
    return button;
}

// A button that plays the menu's click before doing its work.
GameObject* skin_button(GameObject* button);

// The handler owns the moved action and its own copy of the click pointer. The sound is asked for
// before the action, which may load another scene. The plate is 600 by 140; a caller that wants
// another size sets the rect of the returned object.
GameObject* menu_button(GameObject* parent, const std::string& name, const std::string& text,
                        Vec2 position, Menu& m, std::function<void()> action) {
    return skin_button(kit::button(
        parent, name,
        [click = m.click, action = std::move(action)] {
            click->play_sound("click");
            action();
        },
        position, {600.0F, 140.0F}, text));
}

GameObject* skin_button(GameObject* button) {
    GameObject* o = look(button, part::button);
    // A button made without text, such as a page arrow, may have no label, hence the test. A plate
    // 600 wide gives its label 540. The width is worked out once, here, so a plate narrowed later
    // keeps the old label width unless that is set again, as half_width does.
    if (auto* label = o->get_component_in_children<engine::Text>(true)) {
        label->font_size = 56.0F;
        // Clear of the plate's rounded ends: a long label is drawn smaller instead.
        label->game_object().rect().size.x = 0.9F * o->rect().size.x;
    }
    return o;
}

// An icon button of the top bar: a glyph on a button plate.
GameObject* icon_button(GameObject* parent, const std::string& name, const std::string& glyph,
                        Vec2 position, std::function<void()> action) {
    // Unlike menu_button this adds no click sound: the action runs alone. The text child is used
    // without a test further down, so the glyph has to be one for which kit::button makes a label.
    GameObject* o = kit::button(parent, name, std::move(action), position, {104.0F, 104.0F}, glyph);
    look(o, part::button)->get_component<skin_look>()->keep_face = true;
    o->get_component_in_children<engine::Text>(true)->font_size = 60.0F;
    return o;
}

// A switch of a sound channel drawn as its icon, as in the settings: struck out while off.
GameObject* sound_toggle(GameObject* parent, const std::string& name, sound_switch::channel of,
                         Vec2 position, sounds_control& sound) {
    GameObject* o = kit::node(parent, name, position, {104.0F, 104.0F});
    // The picture and the toggle both start from sound_switch::is_on, so they agree with each
    // other and with the channel before the first press.
    o->add_component<engine::Image>().sprite = sound_switch::icon(of, sound_switch::is_on(of));
    look(o, part::icon);
    o->add_component<engine::Toggle>().set_is_on(sound_switch::is_on(of), false);
    auto& state = o->add_component<sound_switch>();
    state.of = of;
    state.sound = &sound;
    return o;
}

// The sound button: every sound on or every sound off, the two switches beside it with it.
// Its picture says which; the menu places it by the screen's resolution.
void build_sound_option(GameObject* top, Menu& m) {
    // The placement is in world units, a hundred canvas units each.
    GameObject* world = kit::node(top, "world", {0.0F, -860.0F});
    // The node undoes the offset of the bar: the bar stands at y = 860 and the node at -860 inside
    // it, so its origin falls on the middle of the canvas. Under the scale of 100 the spot (4.42,
    // 8.6) becomes (442, 860), on the bar's centre line, and the size 1.04 becomes 104, like the
    // other icons.
    world->rect().scale = {100.0F, 100.0F};
    GameObject* option = kit::button(world, "soundoption",
                                     [click = m.click] {
                                         // A 1 in both preferences counts as everything off, and
                                         // then the press turns both channels on. If one of them
                                         // is still on, the press turns both off, so a mixed state
                                         // goes to silence first. The click comes after the
                                         // switch, so play_sound tests the effects source as the
                                         // switch left it.
                                         bool all_off = engine::Prefs::get_int("music") == 1 &&
                                                        engine::Prefs::get_int("sounds") == 1;
                                         click->set_all_sound(all_off);
                                         click->play_sound("click");
                                     },
                                     {4.42F, 8.6F}, {1.04F, 1.04F});
    option->add_component<soundbuttononof>();
    look(option, part::icon);
    auto& placer = option->add_component<menuscaller>();
    placer.soundoption = option;
}

void build_top_bar(GameObject* canvas, Menu& m) {
    GameObject* top = kit::panel(canvas, "top_menu_ui", true, {}, {1080.0F, 200.0F});
    top->rect().position = {0.0F, 860.0F};
    // The bar carries buttons and is no panel that takes over the screen, so the input blocker
    // that comes with the panel is switched off.
    top->get_component<engine::InputBlocker>()->set_enabled(false);
    look(top, part::bar);
    m.engine->top_menu_ui = top;
    // The player's picture opens the panel where it is chosen.
    GameObject* icon =
        kit::button(top, "player_icon_bt",
                    [canvas] {
                        // The picture panel is built later, by build_game_services_screens, so it
                        // is looked up at the press. The name has to match the one its builder
                        // gives it; if it is not found the press does nothing.
                        if (auto* panel = canvas->find_child("picture_ui")) {
                            panel->get_component<screens::PlayerPicturePanel>()->open();
                        }
                    },
                    {-466.0F, 0.0F}, {112.0F, 112.0F});
    look(icon, part::card);
    GameObject* portrait = kit::node(icon, "player_icon_img", {}, {96.0F, 96.0F});
    m.engine->player_icon_img = &portrait->add_component<engine::Image>();
    m.engine->player_icon_img->sprite = "avatar";
    look(portrait, part::portrait);
    // The name's box runs from -402 to -166. The picture to its left ends at -410 and the star
    // button to its right begins at -142, so a wider box would run into one of them.
    GameObject* name = caption(top, "player_name_txt", "", {-284.0F, 0.0F}, 40.0F);
    name->rect().size = {236.0F, 80.0F}; // a long name shrinks, clear of the star button
    m.engine->player_name_txt = name->get_component<engine::Text>();
    icon_button(top, "achievements_bt", "\u2605", {-90.0F, 0.0F},
                [e = m.engine] { e->show_achievements(); });
    icon_button(top, "leaderboard_bt", "\u2261", {20.0F, 0.0F},
                [e = m.engine] { e->show_leaderboard(); });
    sound_toggle(top, "music_tg", sound_switch::channel::music, {130.0F, 0.0F}, *m.sound);
    sound_toggle(top, "sounds_tg", sound_switch::channel::effects, {240.0F, 0.0F}, *m.sound);
    build_sound_option(top, m);
}

// Where the menu's short notices show: between the last row of buttons and ACCOUNT.
constexpr float notice_y = -722.0F;

// The column is built before the bar and the panels it opens. Its handlers therefore hold the
// Menu_Engine pointer and read top_menu_ui, QuickGameUi and the others at the press; copying such
// a field into a handler here would store a null pointer for good.
void build_main_column(GameObject* canvas, Menu& m) {
    GameObject* column = kit::node(canvas, "menu_ui", {}, {1080.0F, 1400.0F});
    column->add_component<engine::Animation>().add_clip("ui_in", 0.5F, engine::ClipEffect::appear);
    column->get_component<engine::Animation>()->add_clip("ui_out", 0.5F,
                                                         engine::ClipEffect::disappear);
    m.engine->menu_ui = column;
    Menu_Engine* e = m.engine;
    MenuClickEvent* click = m.click;
    title(column, "menu_title", "QUORVEL", {0.0F, 600.0F})
        ->get_component<engine::Text>()
        ->font_size = 120.0F;
    menu_button(column, "quick_game_bt", "QUICK GAME", {0.0F, 415.0F}, m, [e, click] {
        // The mode is kept in statics that survive a scene change, so the flags of the last match
        // are still there. QUICK GAME, TWO PLAYERS, LEVELS and CUSTOM GAME therefore write all
        // three of aiMode, adventure and custom_game, including those they turn off. A new mode
        // that leaves one out would inherit it from the mode played before.
        click->set_ai(true);
        click->set_adventure(false);
        match::GameConstants::custom_game = false;
        e->change_text_quick_game_and_local("QUICK GAME");
        e->RequestInterstitial("QuickGame");
        e->ui_out_animation(e->menu_ui);
        e->ui_out_animation(e->top_menu_ui);
        e->ui_in_animation(e->QuickGameUi);
    });
    menu_button(column, "two_players_bt", "TWO PLAYERS", {0.0F, 240.0F}, m, [e, click] {
        click->set_ai(false);
        click->set_adventure(false);
        match::GameConstants::custom_game = false;
        e->change_text_quick_game_and_local("TWO PLAYERS");
        e->RequestInterstitial("LocalMultiplayer");
        e->ui_out_animation(e->menu_ui);
        e->ui_out_animation(e->top_menu_ui);
        e->ui_in_animation(e->LocalMultiUi);
    });
    menu_button(column, "levels_bt", "LEVELS", {0.0F, 65.0F}, m, [e, click] {
        click->set_ai(true);
        click->set_adventure(true);
        match::GameConstants::custom_game = false;
        e->RequestInterstitial("Adventure");
        e->ui_out_animation(e->menu_ui);
        e->ui_in_animation(e->adventure_ui);
        e->ui_out_animation(e->top_menu_ui);
    });
    menu_button(column, "custom_game_bt", "CUSTOM GAME", {0.0F, -460.0F}, m, [e, click, canvas] {
        click->set_ai(true);
        click->set_adventure(false);
        match::GameConstants::custom_game = true;
        e->ui_out_animation(e->menu_ui);
        e->ui_out_animation(e->top_menu_ui);
        // The custom panel does not exist yet while the column is built, so it is found by name at
        // the press. The name must stay the same as in build_custom_game.
        e->ui_in_animation(canvas->find_child("custom_game_ui"));
    });
    auto* taps = &GameObject::create("Events_Controller", column)
                      ->add_component<game_services::Events_Controller>();
    menu_button(column, "nine_board_bt", "NINE BOARDS", {0.0F, -110.0F}, m, [click, taps] {
        // The event is added before the scene changes, because the events object hangs under this
        // column and belongs to the scene being left.
        taps->add_event("nine_boards");
        click->change_scene("special");
    });
    // The notice shows below the column only while its clip plays.
    GameObject* soon = caption(column, "coming_soon_txt", "COMING SOON", {0.0F, notice_y}, 44.0F);
    // SKINS and SETTINGS end at -630 - 65 = -695 and ACCOUNT begins at -820 + 60 = -760. The
    // notice, centred at -722, has that strip of 65 units to itself; moving either row means
    // moving notice_y.
    soon->add_component<engine::Animation>().add_clip("coming_soon", 1.5F,
                                                      engine::ClipEffect::notice);
    // With online play built in, its builder gives the button its action.
    GameObject* online =
        kit::button(column, "online_bt", {}, {0.0F, -285.0F}, {600.0F, 140.0F}, "ONLINE");
    // The button is dressed directly and not made by menu_button, so no click sound is wrapped
    // around its action; whoever adds the listener has to play it. The pointer is kept for the
    // online builder, which receives it at the end of build_menu_scene.
    skin_button(online);
    m.online_button = online;
    // Without an online builder the button still answers, and passes the COMING SOON text to
    // Menu_Engine. With one, no listener may be added here, since a press would then run this
    // action as well as the builder's.
    if (!m.online) {
        online->get_component<engine::Button>()->add_listener([e, soon, click] {
            click->play_sound("click");
            e->RequestInterstitial("Multiplayer");
            e->multiplayer_online_bt(soon);
        });
    }
    auto* show = &GameObject::create("ShowLogIn", column)->add_component<ShowLogIn>();
    menu_button(column, "account_bt", "ACCOUNT", {0.0F, -820.0F}, m, [show] { show->ShowPanel(); })
        ->rect()
        .size = {600.0F, 120.0F};
}

// The score totals of this kind of match, the first side's against the second's.
void build_score_totals(GameObject* panel, const std::string& prefix, bool two_people) {
    // The row is 200 high around -340, so it fills -240 to -440. The 11 x 11 button above ends at
    // -210 and BACK below begins at -530. The kind of match changes the two names alone; the
    // totals read 0 until GlobalStats writes them.
    GameObject* row = kit::node(panel, prefix + "score_totals", {0.0F, -340.0F}, {1000.0F, 200.0F});
    caption(row, "caption", "TOTAL SCORE", {0.0F, 50.0F}, 44.0F);
    auto side = [row](const std::string& name, const std::string& text, float x) {
        GameObject* o = caption(row, name, text, {x, -40.0F}, 44.0F);
        o->rect().size = {280.0F, 80.0F};
        return o->get_component<engine::Text>();
    };
    side("first_name", two_people ? "PLAYER 1" : "YOU", -330.0F);
    side("second_name", two_people ? "PLAYER 2" : "COMPUTER", 330.0F);
    side("colon", ":", 0.0F);
    auto& totals = row->add_component<match::GlobalStats>();
    totals.pscoretxttotal = side("first_total", "0", -80.0F);
    totals.cscoretxttotal = side("second_total", "0", 80.0F);
}

// A board-size panel: the four quick-game boards and the way back.
GameObject* build_board_panel(GameObject* canvas, const std::string& name,
                              const std::string& prefix, const std::string& heading, Menu& m) {
    GameObject* panel = screen_panel(canvas, name);
    title(panel, prefix + "title", heading, {0.0F, 700.0F});
    build_score_totals(panel, prefix, prefix == "local_");
    Menu_Engine* e = m.engine;
    MenuClickEvent* click = m.click;
    // The prefix carries the kind of match: local_ means two people and anything else the
    // computer. It also keeps the button names of the two panels apart, as in quick_3x3_bt and
    // local_3x3_bt. The flag worked out here goes to PlayBoard alone. The opponent in the match is
    // GameConstants::aiMode, which the menu button that opens the panel has set, so the two must
    // be kept in step.
    const bool ai = prefix != "local_";
    menu_button(panel, prefix + "3x3_bt", "3 x 3", {0.0F, 400.0F}, m, [click, ai] {
        // Recorded first, because play3x3 goes on to load the match scene. The other three sizes
        // keep the same order.
        match::analitycs::PlayBoard(3, ai);
        click->play3x3();
    });
    menu_button(panel, prefix + "6x6_bt", "6 x 6", {0.0F, 220.0F}, m, [click, ai] {
        match::analitycs::PlayBoard(6, ai);
        click->play6x6();
    });
    menu_button(panel, prefix + "9x9_bt", "9 x 9", {0.0F, 40.0F}, m, [click, ai] {
        match::analitycs::PlayBoard(9, ai);
        click->play9x9();
    });
    menu_button(panel, prefix + "11x11_bt", "11 x 11", {0.0F, -140.0F}, m, [click, ai] {
        match::analitycs::PlayBoard(11, ai);
        click->play11x11();
    });
    as_back(menu_button(panel, prefix + "back_bt", "BACK", {0.0F, -600.0F}, m, [e, panel] {
        e->ui_out_animation(panel);
        e->ui_in_animation(e->menu_ui);
        e->ui_in_animation(e->top_menu_ui);
    }))->add_component<ads::AdBackButton>();
    return panel;
}

// The track ends well before the value so that the handle at the largest value leaves the
// widest value (11x11, 100%) clear.
constexpr float slider_width = 640.0F;
// With the row centred at 0, the track runs from -110 - 320 = -430 to -110 + 320 = 210. A handle
// 70 wide centred on its right end reaches 245, and the value's box, 200 wide around 370, begins
// at 270. That leaves 25 units between them, so a longer track or a larger handle needs the value
// moved too.
constexpr float slider_offset = -110.0F;

// A labelled slider: its caption above, its value at its right end, a track filled up to the
// value and a handle at it.
engine::Slider& slider(GameObject* parent, const std::string& name, const std::string& heading,
                       Vec2 position, float min, float max) {
    caption(parent, name + "_caption", heading, position + Vec2{slider_offset, 95.0F});
    GameObject* o =
        kit::node(parent, name, position + Vec2{slider_offset, 0.0F}, {slider_width, 90.0F});
    auto& sl = o->add_component<engine::Slider>();
    sl.min_value = min;
    sl.max_value = max;
    // Whole steps give the range 3 to 11 nine stops and the range 1 to 100 a hundred.
    sl.whole_numbers = true;
    look(kit::node(o, "track", {}, {slider_width, 18.0F}), part::track)
        ->add_component<engine::Image>();
    GameObject* fill = kit::node(o, "fill", {}, {slider_width, 18.0F});
    auto& fill_image = fill->add_component<engine::Image>();
    look(fill, part::fill);
    GameObject* handle = kit::node(o, "handle", {}, {70.0F, 70.0F});
    handle->add_component<engine::Image>();
    look(handle, part::knob);
    auto& shows = o->add_component<slider_handle>();
    shows.fill = &fill_image;
    shows.handle = handle;
    return sl;
}

engine::Text* slider_value(GameObject* parent, const std::string& name, Vec2 position) {
    GameObject* o = caption(parent, name, "", position + Vec2{370.0F, 0.0F}, 56.0F);
    o->rect().size = {200.0F, 90.0F};
    return o->get_component<engine::Text>();
}

// The custom game: board size, win length and the computer's mistake rate on sliders.
void build_custom_game(GameObject* canvas, Menu& m) {
    GameObject* panel = screen_panel(canvas, "custom_game_ui");
    m.engine->custom_game_ui = panel;
    title(panel, "custom_title", "CUSTOM GAME", {0.0F, 700.0F});
    auto& settings = panel->add_component<custom_game_settings>();
    const Vec2 board{0.0F, 420.0F};
    const Vec2 line{0.0F, 160.0F};
    const Vec2 mistakes{0.0F, -100.0F};
    settings.board_slider = &slider(panel, "board_slider", "BOARD SIZE", board, 3.0F, 11.0F);
    settings.board_txt = slider_value(panel, "board_txt", board);
    settings.line_slider = &slider(panel, "line_slider", "MARKS IN A ROW", line, 3.0F, 11.0F);
    settings.line_txt = slider_value(panel, "line_txt", line);
    settings.mistake_slider =
        &slider(panel, "mistake_slider", "COMPUTER MISTAKES", mistakes, 1.0F, 100.0F);
    settings.mistake_txt = slider_value(panel, "mistake_txt", mistakes);
    // The listeners are added last, when the three sliders, their ranges and their value texts are
    // in place, so change_value cannot be called on half-filled settings while the panel is being
    // built. One handler serves all three and ignores the number passed to it. It refers to the
    // settings component, which sits on the same panel as the sliders.
    for (engine::Slider* sl :
         {settings.board_slider, settings.line_slider, settings.mistake_slider}) {
        sl->add_listener([&settings](float) { settings.change_value(); });
    }
    Menu_Engine* e = m.engine;
    MenuClickEvent* click = m.click;
    menu_button(panel, "custom_play_bt", "PLAY", {0.0F, -400.0F}, m, [e, click] {
        // This way into a match does not pass through MenuClickEvent::play: board_size and
        // win_line_size are not written by this handler and no board event is logged, only
        // custom_game.
        e->add_event("custom_game");
        click->change_scene("Game");
    });
    as_back(menu_button(panel, "custom_back_bt", "BACK", {0.0F, -600.0F}, m, [e, panel] {
        e->ui_out_animation(panel);
        e->ui_in_animation(e->menu_ui);
        e->ui_in_animation(e->top_menu_ui);
    }));
}

GameObject* level_button(GameObject* page, int level, swipe_menu& list) {
    // Tiles fill a page from the top left, four to a row. Level 21 has b = 5, that is column 1 and
    // row 1, and stands at (-330 + 220, 330 - 220) = (-110, 110) under the name level_22. Centres
    // 220 apart leave 40 between tiles of 180, and the outer tiles reach 420, inside the page's
    // half width of 450.
    const int b = level % levels_per_page;
    const Vec2 position{-330.0F + 220.0F * static_cast<float>(b % 4),
                        330.0F - 220.0F * static_cast<float>(b / 4)};
    GameObject* bt =
        kit::node(page, "level_" + std::to_string(level + 1), position, {180.0F, 180.0F});
    bt->add_component<engine::Image>().sprite = "level_button";
    auto& clips = bt->add_component<engine::Animation>();
    clips.add_clip("pop", 0.3F);
    clips.add_clip("shake", 0.4F, engine::ClipEffect::shake);
    // Every level answers a press: a locked one shakes and says so.
    auto& button = bt->add_component<engine::Button>();
    // The button passes itself, which tells the list what was pressed. List and button are
    // captured by reference: both are components in this scene, and the list's panel is an
    // ancestor of the tile.
    button.add_listener([&list, &button] { list.play_level(button); });
    // The number, the current-level ring and the gift; the tile names them for the list.
    GameObject* number = kit::label(bt, "number", "");
    number->rect().size = {160.0F, 80.0F};
    number->get_component<engine::Text>()->font_size = 60.0F;
    GameObject* current = kit::node(bt, "current", {}, {196.0F, 196.0F});
    current->add_component<engine::Image>().sprite = "level_current";
    current->set_active(false);
    GameObject* gift = kit::node(bt, "gift", {54.0F, 54.0F}, {60.0F, 60.0F});
    auto& gift_mark = gift->add_component<engine::Image>();
    gift_mark.sprite = "gift";
    // gift_levels counts from 0, so 4 marks the tile level_5 and 99 the tile level_100, on the
    // seventh page. The picture is disabled and not its object, and the tile is given the picture
    // itself, unlike the other marks, which it gets as objects.
    gift_mark.set_enabled(std::find(gift_levels.begin(), gift_levels.end(), level) !=
                          gift_levels.end());
    // The lock and the tick stand in the same corner, (-58, 58), so they would cover each other if
    // a tile showed both.
    GameObject* lock = kit::node(bt, "lock", {-58.0F, 58.0F}, {56.0F, 56.0F});
    lock->add_component<engine::Image>().sprite = "lock";
    GameObject* done = kit::node(bt, "done", {-58.0F, 58.0F}, {56.0F, 56.0F});
    done->add_component<engine::Text>("\u2713").font_size = 44.0F;
    auto& tile = bt->add_component<level_tile>();
    tile.level = level;
    tile.button = &button;
    tile.number = number->get_component<engine::Text>();
    tile.current_mark = current;
    tile.gift_mark = &gift_mark;
    tile.lock_mark = lock;
    tile.done_mark = done;
    return bt;
}

void build_level_list(GameObject* canvas, Menu& m) {
    GameObject* panel = screen_panel(canvas, "adventure_ui");
    title(panel, "levels_title", "LEVELS", {0.0F, 700.0F});
    m.engine->adventure_ui = panel;
    auto& list = panel->add_component<swipe_menu>();
    list.Adventure_ui = panel;
    GameObject* area = kit::node(panel, "levels_area", {0.0F, 100.0F}, {1080.0F, 1000.0F});
    list.content_levels = kit::node(area, "Content_levels", {0.0F, 0.0F}, {900.0F, 900.0F});
    list.left_page_holder = kit::node(area, "left_page_holder", {-1080.0F, 0.0F});
    list.right_page_holder = kit::node(area, "right_page_holder", {1080.0F, 0.0F});
    for (int p = 0; p < page_count; ++p) {
        // Pages start where right_page_holder stands. At 900 wide around 1080 a page begins at
        // 630, past the area's edge at 540, so none of them is in view until it is moved to the
        // middle.
        GameObject* page =
            kit::node(area, "page_" + std::to_string(p + 1), {1080.0F, 0.0F}, {900.0F, 900.0F});
        auto& pg = page->add_component<swipe_menu_page>();
        for (int b = 0; b < levels_per_page; ++b) {
            // Pages and tiles are appended in level order, so entry b of page p is level p x 16 +
            // b, the same number its tile holds. Entry 5 of page 1 is level 21. Changing the order
            // of these loops would break that agreement.
            pg.levels.push_back(
                level_button(page, p * levels_per_page + b, list)->get_component<engine::Button>());
        }
        list.pages.push_back(&pg);
    }
    // The page indicators in a row.
    list.indicator_holder = kit::node(panel, "indicator_holder", {0.0F, -470.0F}, {900.0F, 60.0F});
    // With ten to a line the icons take 10 x 44 + 9 x 22 = 638 of the holder's 900. All 19 in a
    // single line would need 1232, more than the canvas is wide.
    auto& row = list.indicator_holder->add_component<engine::GridLayoutGroup>();
    row.cell_size = {44.0F, 44.0F};
    row.spacing = {22.0F, 0.0F};
    row.constraint_count = 10;
    // A recipe for an icon, not an icon: a name, a default shape and a function that dresses a new
    // object. It captures nothing, so it can be run long after this function has returned.
    list.indicator_icon = {"indicator", {}, [](GameObject& icon) {
                               icon.rect().size = {44.0F, 44.0F};
                               icon.add_component<engine::Image>().sprite = "indicator_unselect";
                               icon.add_component<engine::Animation>().add_clip(
                                   "pop", 0.3F, engine::ClipEffect::pulse);
                               icon.add_component<skin_look>().role = part::icon;
                           }};
    GameObject* effect = kit::node(panel, "touch_effect");
    list.touch_effect = &effect->add_component<engine::ParticleSystem>();
    // Said under the pages, while its clip plays, when a locked level is pressed.
    list.locked_notice = caption(panel, "level_locked_txt", "LOCKED", {0.0F, -540.0F}, 48.0F);
    list.locked_notice->add_component<engine::Animation>().add_clip("notice", 1.5F,
                                                                    engine::ClipEffect::notice);
    Menu_Engine* e = m.engine;
    menu_button(panel, "play_next_bt", "PLAY", {0.0F, -650.0F}, m, [&list, panel] {
        // The button cannot be captured while it is still being made, so it is looked up at the
        // press. The result is used without a test: renaming the button means changing the name in
        // both places.
        list.Play_current_level(*panel->find("play_next_bt")->get_component<engine::Button>());
    });
    as_back(menu_button(panel, "levels_back_bt", "BACK", {0.0F, -820.0F}, m, [e, panel] {
        e->ui_out_animation(panel);
        e->ui_in_animation(e->menu_ui);
        e->ui_in_animation(e->top_menu_ui);
    }));
    // Arrows beside the list page it as swipes do: chevrons on button plates.
    for (bool next : {false, true}) {
        // The arrows are 80 wide around 495 and -495, so they fill 455 to 535 on either side. That
        // is between the edge of a page at 450 and the edge of the canvas at 540. The direction is
        // captured by value, since the loop variable is gone when a press comes.
        GameObject* arrow =
            kit::button(area, next ? "page_next_bt" : "page_prev_bt",
                        [&list, next] { next ? list.next_page() : list.previous_page(); },
                        {next ? 495.0F : -495.0F, 0.0F}, {80.0F, 200.0F});
        kit::node(arrow, "chevron", {}, {76.0F, 76.0F})->add_component<engine::Image>().sprite =
            next ? "arrow_right" : "arrow_left";
        skin_button(arrow);
    }
}

void build_rate_us(GameObject* canvas, Menu& m) {
    GameObject* panel = screen_panel(canvas, "rate_us_menu_ui");
    auto& animator = panel->add_component<engine::Animator>();
    // The states are named 1 to 5, like the star numbers that the buttons below pass to
    // menu_rate_us.
    for (const char* state : {"1", "2", "3", "4", "5"}) {
        animator.add_state(state);
    }
    caption(panel, "rate_us_txt", "DO YOU LIKE THE GAME?", {0.0F, 300.0F}, 60.0F)->rect().size = {
        1000.0F, 100.0F};
    // The stars stand 220 apart from -440 to 440. At 180 wide the outer ones reach 530, just
    // inside the canvas's half width of 540, so there is no room for wider stars or gaps.
    for (int star = 1; star <= 5; ++star) {
        GameObject* bt = kit::button(
            panel, "star_" + std::to_string(star),
            [more = m.more, star] { more->menu_rate_us(star); },
            {-440.0F + 220.0F * static_cast<float>(star - 1), 0.0F}, {180.0F, 180.0F}, "\u2605");
        look(bt, part::button)->get_component<skin_look>()->keep_face = true;
        bt->get_component_in_children<engine::Text>(true)->font_size = 100.0F;
    }
    Menu_Engine* e = m.engine;
    as_back(menu_button(panel, "rate_us_later_bt", "NOT NOW", {0.0F, -400.0F}, m,
                        [e] { e->close_rate_us(); }));
    m.engine->rate_us_menu_ui = panel;
    m.more->rate_us_menu_ui = panel;
    // moreApps gets copies of these two pointers, not the Menu_Engine they come from. The column
    // and the bar must therefore be built before this function runs, or it would keep null
    // pointers.
    m.more->menu_ui = m.engine->menu_ui;
    m.more->top_menu_ui = m.engine->top_menu_ui;
}

void build_skin_popup(GameObject* canvas, Menu& m) {
    GameObject* popup = kit::panel(canvas, "skin_unlock_popup", false, {"unlock_skin_panel", "out"},
                                   {900.0F, 900.0F});
    look(popup, part::card);
    m.engine->popup_animation = popup->get_component<engine::Animator>();
    look(kit::label(popup, "new_skin_txt", "NEW SKIN!", {0.0F, 300.0F}), part::circle)
        ->get_component<engine::Text>()
        ->font_size = 90.0F;
    m.engine->skin_name =
        caption(popup, "skin_name", "", {0.0F, 150.0F}, 60.0F)->get_component<engine::Text>();
    Menu_Engine* e = m.engine;
    // Choosing the new skin rings the popup's own chime (an effect: silent while "fxon" is 1).
    auto& chime = popup->add_component<engine::AudioSource>();
    chime.clip = "tone wave=triangle freq=660 notes=0/4/7/12 step=0.07 length=0.35 volume=0.4";
    auto& panel_sound = popup->add_component<uisound>();
    skin_button(kit::button(
        popup, "skin_accept_bt",
        [e, &panel_sound] {
            // The preference is read at the press, so a change made after the menu was built
            // counts. The chime has its own source on the popup and does not go through
            // MenuClickEvent::play_sound, which is why the test is needed here.
            if (engine::Prefs::get_int("fxon") == 0) {
                panel_sound.playbuttonsound();
            }
            // The skin is taken before the panel closes. CLOSE makes the second call alone and
            // leaves the selected skin as it was; since that button has the back tag, the back key
            // declines the new skin too.
            e->change_skin_id();
            e->disable_skin_panel();
        },
        {0.0F, -200.0F}, {400.0F, 140.0F}, "USE IT"));
    as_back(skin_button(kit::button(
        popup, "skin_close_bt", [e] { e->disable_skin_panel(); }, {0.0F, -380.0F}, {400.0F, 140.0F},
        "CLOSE")));
}

// Behind the buttons: fish wandering about and clouds drifting across.
void build_decor(GameObject* canvas) {
    GameObject* decor = kit::node(canvas, "decor", {}, {1080.0F, 1920.0F});
    for (int i = 0; i < 2; ++i) {
        GameObject* f = kit::node(decor, "fish_" + std::to_string(i + 1));
        f->add_component<engine::Image>().sprite = "fish";
        look(f, part::shade);
        // Its speeds are in world units per frame: a few canvas units a frame is a swim.
        f->add_component<fish>().per_frame_scale = 6.0F;
    }
    // The spawner stands at x = -760 and the end point 1520 further on, at 760. A cloud 360 wide
    // has its right edge at -580 at the start and its left edge at 580 at the end, both outside
    // the canvas's 540, so it neither appears nor vanishes in sight.
    GameObject* clouds = kit::node(decor, "clouds", {-760.0F, 300.0F});
    auto& spawner = clouds->add_component<CloudSpawner>();
    engine::RectTransform shape;
    shape.size = {360.0F, 170.0F};
    // The list holds a recipe for a cloud, so each one is given its picture and its skin role when
    // it is made. The function captures nothing and does not depend on this scope.
    spawner.cloudsToSpawn.push_back({"cloud", shape, [](GameObject& o) {
                                         o.add_component<engine::Image>().sprite = "cloud";
                                         o.add_component<skin_look>().role = part::haze;
                                     }});
    GameObject* end = kit::node(clouds, "cloud_end", {1520.0F, 0.0F});
    end->set_tag("EndPointForCloud");
}

// The game's own achievements and leaderboard screens and the picture panel. The game services
// open the first two; they find them in the menu at the moment they are asked.
void build_game_services_screens(GameObject* canvas, Menu& m) {
    Menu_Engine* e = m.engine;
    // One pair of moves serves the three screens: the first clears the column and the bar away and
    // brings the panel in, the second undoes it. Both read the column and the bar from Menu_Engine
    // at the call.
    screens::Transitions moves{[e](GameObject* panel) {
                                   e->ui_out_animation(e->menu_ui);
                                   e->ui_out_animation(e->top_menu_ui);
                                   e->ui_in_animation(panel);
                               },
                               [e](GameObject* panel) {
                                   e->ui_out_animation(panel);
                                   e->ui_in_animation(e->menu_ui);
                                   e->ui_in_animation(e->top_menu_ui);
                               }};
    screens::build_achievements_screen(canvas, moves);
    screens::build_leaderboards_screen(canvas, moves);
    screens::build_player_picture_panel(canvas, moves);
    using game_services::Play_Game_Services;
    // These two hooks are static and stay set after the menu has gone. They capture nothing for
    // that reason: a screen pointer stored in them would dangle in the next scene, while a search
    // made at the call finds whatever is there, and does nothing when there is no such screen.
    Play_Game_Services::open_achievements = [] {
        // The search takes in inactive objects, because a closed screen is a hidden one and is
        // just what has to be opened.
        for (auto* s :
             engine::SceneManager::find_objects_of_type<screens::AchievementsScreen>(true)) {
            s->open();
        }
    };
    Play_Game_Services::open_leaderboard = [] {
        for (auto* s :
             engine::SceneManager::find_objects_of_type<screens::LeaderboardsScreen>(true)) {
            s->open();
        }
    };
}

// Beside the title: the share button, and the button of the links panel (rating, the maker's
// other apps, feedback, the promoted app) with the language setting.
void build_links(GameObject* canvas, Menu& m) {
    // The button is made without an action; AppShare is handed the button itself on the next line.
    GameObject* share = icon_button(m.engine->menu_ui, "share_bt", "\u2709", {-430.0F, 600.0F}, {});
    m.share->shareButton = share->get_component<engine::Button>();
    GameObject* panel = screen_panel(canvas, "more_ui");
    title(panel, "more_title", "MORE", {0.0F, 700.0F});
    Menu_Engine* e = m.engine;
    moreApps* more = m.more;
    icon_button(m.engine->menu_ui, "more_bt", "\u22EF", {430.0F, 600.0F}, [e, panel] {
        e->ui_out_animation(e->menu_ui);
        e->ui_out_animation(e->top_menu_ui);
        e->ui_in_animation(panel);
    });
    menu_button(panel, "rate_app_bt", "RATE US", {0.0F, 400.0F}, m, [more] { more->rateapp(); });
    menu_button(panel, "more_games_bt", "MORE GAMES", {0.0F, 220.0F}, m,
                [more] { more->opengoogleplay(); });
    menu_button(panel, "feedback_bt", "FEEDBACK", {0.0F, 40.0F}, m, [more] { more->feedback(); });
    menu_button(panel, "promoted_app_bt", "NEW GAME OF OURS", {0.0F, -140.0F}, m,
                [more] { more->open_url(StoreLinks::promoted_app_page()); });
    GameObject* language =
        menu_button(panel, "language_bt", "LANGUAGE", {0.0F, -320.0F}, m, [panel] {
            // The option component is added after the button has been made, so the handler cannot
            // hold it and finds it by name at the press. The name must stay the same as the
            // button's.
            panel->find_child("language_bt")->get_component<language_option>()->next_language();
        });
    auto& option = language->add_component<language_option>();
    option.label = language->get_component_in_children<engine::Text>(true);
    option.show_current();
    as_back(menu_button(panel, "more_back_bt", "BACK", {0.0F, -600.0F}, m, [e, panel] {
        e->ui_out_animation(panel);
        e->ui_in_animation(e->menu_ui);
        e->ui_in_animation(e->top_menu_ui);
    }));
}

// A button of half the column's width, its label kept inside its plate.
void half_width(GameObject* button) {
    // The label has to shrink with the plate: skin_button gave it 540 for a plate of 600, which
    // would stick out on both sides of one 290 wide. At 250 it leaves 20 at either end.
    button->rect().size = {290.0F, 130.0F};
    if (auto* label = button->find_child("label")) {
        label->rect().size = {250.0F, 80.0F};
    }
}

// The menu's skin list and settings, the same panels as the match's. A skin chosen here
// dresses the menu at once and plays in the next match (a trial in progress ends with it).
void build_skins_and_settings(GameObject* canvas, Menu& m) {
    Menu_Engine* e = m.engine;
    auto back_to_menu = [e](GameObject* panel) {
        // The closing action is stored by the panel and outlives this function, so it holds copies
        // of the two pointers and refers to no local.
        return [e, panel] {
            e->ui_out_animation(panel);
            e->ui_in_animation(e->menu_ui);
            e->ui_in_animation(e->top_menu_ui);
        };
    };
    GameObject* skins = screen_panel(canvas, "skins_ui");
    auto& list = fill_skin_list_panel(skins, back_to_menu(skins));
    list.chosen = [&list, click = m.click, sound = m.sound](int id) {
        click->play_sound("click");
        // The choice is stored for the running game in the static and for later runs in the
        // preferences. The list is rebuilt after that, so that it is drawn from the new choice and
        // not the old one.
        match::GameConstants::skin_id = id;
        engine::Prefs::set_int("skin_id", id);
        engine::Prefs::set_int("Try_skin", 0);
        list.build();
        // The menu's music becomes the skin's own.
        const std::string& music = theme_holder::at(id).music;
        // Music that is not playing is left alone, so choosing a skin does not start it for a
        // player who has it off. A skin with the same clip does not restart it from the beginning
        // either.
        if (sound->music && sound->music->is_playing() && sound->music->clip != music) {
            sound->music->clip = music;
            sound->music->play();
        }
    };
    GameObject* settings = screen_panel(canvas, "settings_ui");
    fill_settings_panel(settings, m.sound, back_to_menu(settings));
    // Side by side below the column's other buttons, each opening its panel over the menu.
    auto open = [e](GameObject* panel, std::function<void()> before = {}) {
        return [e, panel, before = std::move(before)] {
            // SETTINGS passes no preparation, and calling an empty std::function throws, hence the
            // test. When there is one it runs before the panel comes in.
            if (before) {
                before();
            }
            e->ui_out_animation(e->menu_ui);
            e->ui_out_animation(e->top_menu_ui);
            e->ui_in_animation(panel);
        };
    };
    // Two plates of 290 centred at -155 and 155 fill -300 to -10 and 10 to 300, which together is
    // the width of one 600 button above. The skin list is rebuilt at each press, so it does not
    // show the state from when the menu was built.
    half_width(menu_button(e->menu_ui, "skins_bt", "SKINS", {-155.0F, -630.0F}, m,
                           open(skins, [&list] { list.build(); })));
    half_width(
        menu_button(e->menu_ui, "settings_bt", "SETTINGS", {155.0F, -630.0F}, m, open(settings)));
}

// Notices over the whole menu (the top bar too): a dimmed veil, a card of lines and its OK.
void build_notice(GameObject* canvas, Menu& m) {
    GameObject* holder = kit::node(canvas, "notices", {}, {1080.0F, 1920.0F});
    auto& notice = holder->add_component<notice_panel>();
    notice.panel = look(kit::panel(holder, "notice_ui", false), part::veil);
    GameObject* card =
        look(kit::node(notice.panel, "notice_card", {}, {960.0F, 640.0F}), part::card);
    card->add_component<engine::Image>();
    // The lines stand at 210, 100 and -10, the first in larger type as a heading. The last one
    // ends at -55, and the OK button begins at -130. They are appended from top to bottom, so
    // index 0 in the notice is the heading.
    for (int i = 0; i < 3; ++i) {
        GameObject* line =
            caption(card, "notice_line_" + std::to_string(i + 1), "",
                    {0.0F, 210.0F - 110.0F * static_cast<float>(i)}, i == 0 ? 60.0F : 44.0F);
        line->rect().size = {880.0F, 90.0F};
        notice.lines.push_back(line->get_component<engine::Text>());
    }
    as_back(
        menu_button(card, "notice_ok_bt", "OK", {0.0F, -200.0F}, m, [&notice] { notice.close(); }))
        ->rect()
        .size = {400.0F, 140.0F};
    m.engine->notice = &notice;
}

} // namespace

// online may be null, and the menu is then built without online play. The services come first
// because the controllers and the panels rely on them, and the theme before whatever takes its
// colours or music from it.
void build_menu_scene(Menu_Online_Builder* online) {
    game_services::FirebaseSceneEvent::place("MenuScene");
    // Objects that live for the whole run exist before the menu needs them.
    match::Game_Statistic::Instance();
    UI_Popup_Controller::Instance();
    // The account popups; sign-out starts the game over from its first scene.
    register_sign_in_popups(*UIController::Instance(), "Launch");
    Unlocked_skin_info::Instance();
    ads::AdMob_Engine::Instance();
    game_services::Play_Game_Services::Instance();

    // The selected skin is known before anything starts that dresses itself or plays its music.
    GameObject::create("theme_holder")->add_component<theme_holder>();
    GameObject* canvas = kit::screen();
    Menu m;
    // Set before build_main_column runs, which decides by it whether the ONLINE button gets an
    // action of its own.
    m.online = online;
    GameObject* controller = GameObject::create("Menu_Engine");
    m.engine = &controller->add_component<Menu_Engine>();
    m.click = &controller->add_component<MenuClickEvent>();
    m.more = &controller->add_component<moreApps>();
    m.share = &controller->add_component<AppShare>();
    m.engine->event_system = engine::SceneManager::find_path("EventSystem");
    // The toggles of the bar and the settings panel take this pointer, so the sound is built
    // before them. MenuClickEvent finds the same control by its type in start(), which is why it
    // has to be in the scene by then.
    m.sound = &build_sound();

    // The background and the decor go onto the canvas first so that the buttons come in front of
    // them; the notices, which are meant to cover the menu, are added after the panels.
    GameObject* background = kit::node(canvas, "background", {}, {1080.0F, 1920.0F});
    background->add_component<engine::Image>().sprite = "background";
    look(background, part::background);
    build_decor(canvas);
    m.engine->bg_animator = &background->add_component<engine::Animator>();
    m.engine->bg_animator->add_state("idle");

    // The column comes first and the bar soon after it: build_rate_us copies both pointers, and
    // build_links and build_skins_and_settings put their buttons on menu_ui.
    build_main_column(canvas, m);
    m.engine->menu_button_animator = &m.engine->menu_ui->add_component<engine::Animator>();
    m.engine->menu_button_animator->add_state("idle");
    build_top_bar(canvas, m);
    m.engine->QuickGameUi = build_board_panel(canvas, "QuickGameUi", "quick_", "QUICK GAME", m);
    m.engine->LocalMultiUi = build_board_panel(canvas, "LocalMultiUi", "local_", "TWO PLAYERS", m);
    // The heading of the board-size panels is each panel's own title, so it is right also when
    // the menu opens straight on a panel after a match.
    m.engine->quick_or_local_game_txt =
        m.engine->QuickGameUi->find_child("quick_title")->get_component<engine::Text>();
    build_level_list(canvas, m);
    build_custom_game(canvas, m);
    build_rate_us(canvas, m);
    build_skin_popup(canvas, m);
    build_game_services_screens(canvas, m);
    build_links(canvas, m);
    build_skins_and_settings(canvas, m);
    build_notice(canvas, m);
    // Possible only after build_notice, which sets this field; copied earlier it would be null.
    m.share->notice = m.engine->notice;
    if (online) {
        // Last, when the column, the bar and the panels exist. The builder gets the ONLINE button
        // that was left without an action, and the spot (0, -722) where the menu shows its short
        // notices.
        online->build({canvas, m.engine, m.click, m.online_button, {0.0F, notice_y}});
    }
}

// The scene is built anew whenever its function is run, with the same raw pointer. The builder, if
// there is one, must therefore live as long as the scene stays registered.
void register_menu_scene(Menu_Online_Builder* online) {
    engine::SceneManager::register_scene("MenuScene", [online] { build_menu_scene(online); });
}

} // namespace ui
