/*
 * Dresses the match scene in the selected skin and runs the screens around a match: skin choice,
 * skin unlocking, result totals and the way back to the menu. The selected skin is the index in
 * G::skin_id, mirrored in the "skin_id" preference; it must be set before apply_skin(), which
 * swaps the scene's parts for the skin's prefabs and then wires up the new copies. Both start()
 * and select() follow the same order: set the index, apply the skin, then let the board view
 * create its cells. Match events arrive through listeners that are dropped on destruction. Much of
 * the work depends on a match controller being present and is left out where there is none.
 */
#include "ui/Skins_Engine.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "match/Game_Statistic.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/Panel.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "ui/Board_View.h"
#include "ui/Fading.h"
#include "ui/UI_Popup_Controller.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/end_card.h"
#include "ui/match_audio.h"
#include "ui/skin_list.h"
#include "ui/skin_look.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"
#include "ui/undo_button.h"

#include <algorithm>

namespace ui {

using engine::GameObject;
using engine::Log;
using engine::Prefs;
using G = match::GameConstants;

namespace {

// Lets callers start a clip without checking first: a null object, or one without an Animation, is
// passed over silently.
void play(GameObject* o, const std::string& clip) {
    if (!o) {
        return;
    }
    if (auto* animation = o->get_component<engine::Animation>()) {
        animation->play(clip);
    }
}

engine::Text* label_of(GameObject* o) {
    return o ? o->get_component_in_children<engine::Text>(true) : nullptr;
}

// "LEVEL 7" over the selector in level play.
std::string level_caption(int level) {
    return services::translate("LEVEL ") + std::to_string(level);
}

engine::Button* button_of(GameObject* o) {
    return o ? o->get_component<engine::Button>() : nullptr;
}

// Adds to the listeners already on the button, so calling it twice for the same object would run
// the action twice per press. A missing object or button is ignored.
void on_press(GameObject* o, std::function<void()> f) {
    if (auto* b = button_of(o)) {
        b->add_listener(std::move(f));
    }
}

} // namespace

Skins_Engine::Skins_Engine() {
    // After the match controller, whose start creates the board array.
    set_execution_order(0);
}

// Looks the skin up by index at each call, so a caller that keeps the reference across a skin
// change still holds the earlier skin.
skin& Skins_Engine::current() {
    return theme_holder::at(G::skin_id);
}

void Skins_Engine::click_sound() {
    if (audio) {
        audio->click();
    }
}

void Skins_Engine::play_clip(const std::string& clip) {
    if (audio) {
        audio->play(clip);
    }
}

void Skins_Engine::start() {
    if (change_skin_particle) {
        change_skin_particle->set_active(false);
    }
    // A skin trial lasts one match: the next match start puts the earlier skin back.
    if (Prefs::get_int("Try_skin") > 0) {
        // If skin 5 is on trial and before_skin_id is 2, skin_id goes back to 2 here. This has to
        // come before load_skin_id(), which would otherwise pick up the trial skin for another
        // match.
        Prefs::set_int("skin_id", Prefs::get_int("before_skin_id"));
        Prefs::set_int("Try_skin", 0);
    }
    load_skin_id();
    if (!GE) {
        GE = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    }
    skins = &theme_holder::skins();
    // Without a match controller the skin index and list are ready, but there are no screen parts
    // to replace and no events to listen to.
    if (!GE) {
        return;
    }
    listen_to_match();
    // The skin goes on first: the cells are made once, in the skin's own board.
    apply_skin();
    if (board_view) {
        board_view->create_board();
    }
}

void Skins_Engine::listen_to_match() {
    listening_.listen(GE->match_ended, [this] { on_match_ended(); });
    listening_.listen(GE->result_shown, [this] { on_result_shown(); });
}

void Skins_Engine::on_destroy() {
    // The listeners capture this object, so they must not stay registered once it is gone.
    listening_.stop();
}

// The running match's own setting wins; the shared constant is the fallback when there is no match
// controller.
int Skins_Engine::win_line_size() const {
    return GE ? GE->settings.win_line_size : G::win_line_size;
}

void Skins_Engine::on_match_ended() {
    const std::string& state = GE->rules.state;
    // A draw, like any other state, queues no popup lookup here.
    if (state == "win" || state == "lose") {
        UI_Popup_Controller::Instance()->FindPopUps(GE->current_session, G::CurrentGamePlayed,
                                                    true);
    }
}

// The end panel comes with the music turned down and the result's own sound, over the final
// board, which moves up out of the card's way, and with the score totals and the win streak.
void Skins_Engine::on_result_shown() {
    if (game_ui) {
        // Half scale and a shift of 440 along y make room for the card.
        game_ui->rect().position = {0.0F, 440.0F};
        game_ui->rect().scale = {0.5F, 0.5F};
    }
    show_totals();
}

void Skins_Engine::show_totals() {
    const bool two_people = !GE->settings.against_computer;
    // Scores are kept under separate keys for the two kinds of match, so games between two people
    // do not change the totals against the computer shown here.
    const int first = Prefs::get_int(two_people ? "MultiPlayerOneScore" : "Pscore");
    const int second = Prefs::get_int(two_people ? "MultiPlayerTwoScore" : "Cscore");
    const std::string totals = services::translate(two_people ? "PLAYER 1" : "YOU") + "  " +
                               std::to_string(first) + " : " + std::to_string(second) + "  " +
                               services::translate(two_people ? "PLAYER 2" : "COMPUTER");
    // Against the computer: the wins in a row, this one included (the counter leaves out the
    // first win of a row).
    auto* stats = match::Game_Statistic::Instance();
    // A counter of 2 after a win is shown as 3 wins, and a counter of 0 after a win as 1. When the
    // last round was not won, or there are no statistics, the line shows 0.
    const int streak =
        stats && stats->before_round_win ? stats->number_win_rounds_in_the_row + 1 : 0;
    const std::string streak_line = services::translate("WINS IN A ROW: ") + std::to_string(streak);
    // All three result panels get the texts, whichever of them is on screen, so nothing here
    // depends on the outcome. Panels the scene lacks are skipped.
    for (GameObject* panel : {win_ui, lose_ui, draw_ui}) {
        if (!panel) {
            continue;
        }
        panel->visit([&](GameObject& o) {
            auto* text = o.get_component<engine::Text>();
            if (o.name() == "totals_txt" && text) {
                text->text = totals;
            } else if (o.name() == "streak_txt" && text) {
                text->text = streak_line;
                // Hidden between two people, where a streak has no meaning. This happens before
                // the card is fitted, so the fit can take the hidden line into account.
                o.set_active(!two_people);
            }
        });
        // The card fits what it shows.
        end_card::fit(*panel);
    }
}

// Decided when the gift level is won: the skin is the player's from then on, whichever way
// they leave the end card; its panel opens on the way to the next match.
void Skins_Engine::check_skin_unlock() {
    auto* info = Unlocked_skin_info::Instance();
    if (!info || !GE) {
        return;
    }
    try {
        // Entry i holds the level for skin i + 1, so skin 0 has no entry. If entry 0 holds 4, skin
        // 1 is unlocked when current_level is 5.
        for (std::size_t i = 0; i < info->level.size(); ++i) {
            int skin_index = static_cast<int>(i) + 1;
            if (G::current_level == info->level[i] + 1 &&
                !Unlocked_skin_info::is_unlocked(skin_index)) {
                GE->skin_unlocked = true;
                Log::info("NEW SKIN UNLOCKED");
                // Kept for skin_unlock_panel_in(), which opens the panel later. Should several
                // entries match the same level, each skin is stored and the last one's index
                // remains here.
                info->skin_unlocked_id = skin_index;
                store_unlock(skin_index);
            }
        }
    } catch (const std::exception& e) {
        // An exception ends the scan but goes no further than the log and the analytics; skins
        // stored before it stay unlocked.
        Log::info(e.what());
        services::Services::game_analytics().error_event(services::ErrorSeverity::Debug, e.what());
    }
}

void Skins_Engine::skin_unlock_panel_in() {
    auto* info = Unlocked_skin_info::Instance();
    // Zero or less means there is no skin to present. The skin itself was already stored by
    // check_skin_unlock(), so this step only shows it.
    if (info && info->skin_unlocked_id > 0) {
        open_unlock_panel();
    }
}

void Skins_Engine::show_popups() {
    UI_Popup_Controller::Instance()->ShowPopUps();
}

std::string Skins_Engine::skin_name(int id) const {
    const auto& all = theme_holder::skins();
    // The sign is tested before the cast, because a negative id would turn into a huge index. An
    // id outside the list comes back as its number in text form, so a caller still has something
    // to show.
    return id >= 0 && static_cast<std::size_t>(id) < all.size()
               ? all[static_cast<std::size_t>(id)].skin_name
               : std::to_string(id);
}

void Skins_Engine::save_skin_id() {
    Prefs::set_int("skin_id", G::skin_id);
}

void Skins_Engine::load_skin_id() {
    int id = Prefs::get_int("skin_id");
    if (!theme_holder::contains(id)) {
        Log::warning("skin_id " + std::to_string(id) + " is not in the skin list; showing skin 0");
        // Only the index in use falls back to 0; the stored preference keeps its value until a
        // skin is saved again.
        id = 0;
    }
    G::skin_id = id;
}

// Swaps one part of the screen for a skin's version. The pointer is taken by reference, so the
// caller's field names the new copy afterwards. A null field means the scene has no such part:
// nothing is created, and only a warning is logged.
void Skins_Engine::replace_prefab(GameObject*& old, const engine::Prefab& replacement) {
    if (!old) {
        Log::warning("no screen part to replace with " + replacement.name);
        return;
    }
    GameObject* parent = old->parent();
    GameObject* copy = replacement.instantiate(parent);
    engine::RectTransform& r = copy->rect();
    r.position = {};
    // Anchors from 0 to 1 on both axes mean the part fills its parent. Such a copy takes the
    // parent's size, for example 1080 by 1920 under a full canvas; other copies keep the size from
    // the prefab.
    bool stretched = r.anchor_max.x == 1.0F && r.anchor_max.y == 1.0F && r.anchor_min.x == 0.0F &&
                     r.anchor_min.y == 0.0F;
    if (stretched && parent) {
        r.size = parent->rect().size;
    }
    // The old part goes last, since its parent was needed to place the copy.
    GameObject::destroy(old);
    old = copy;
}

// Replaces the skinned parts and then reconnects what pointed into the old ones. A pointer to a
// child of a replaced part must be looked up again here, or it would refer to a destroyed object.
// Callers create the board cells afterwards.
void Skins_Engine::apply_skin() {
    if (!GE) {
        return;
    }
    skin& S = current();
    if (list) {
        list->build();
    }

    replace_prefab(selector, S.selector);
    if (selector) {
        // These children belong to the selector just created; the pointers from the previous
        // selector are no longer valid.
        x_selector = selector->find_child("x_selector");
        o_selector = selector->find_child("o_selector");
        if (GameObject* marker = selector->find_child("marker")) {
            if (auto* ps = marker->get_component<engine::ParticleSystem>()) {
                ps->stop();
            }
        }
        level_txt = selector->find("level_block/level_txt");
        panel_win_line_circle = selector->find("level_block/panel_win_line_circle");
        win_line = selector->find("level_block/win_line");
    }

    // The level label: the next level in level play that counts, the chosen level when an
    // earlier one is replayed; right after a won round it shows the old number and counts up.
    if (engine::Text* label = label_of(level_txt)) {
        auto* stats = match::Game_Statistic::Instance();
        const match::Match_Settings& match = GE->settings;
        if (match.adventure && match.against_computer && G::progress) {
            // select() sets change_skin_flag, so changing the skin after a won round does not
            // repeat the level-up show. With current_level 6 the label first reads LEVEL 6 and the
            // routine writes LEVEL 7; in the other branch it reads LEVEL 7 straight away.
            if (stats && stats->before_round_win && !change_skin_flag) {
                label->text = level_caption(G::current_level);
                start_routine(level_up_delay());
            } else {
                label->text = level_caption(G::current_level + 1);
            }
        } else if (match.adventure && match.against_computer) {
            label->text = level_caption(G::select_level);
        } else {
            // Outside level play there is no level to name, so the label is hidden.
            level_txt->set_active(false);
        }
    }
    // select() sets this flag before it applies the skin, so a selector swapped in by a skin
    // change plays its entrance.
    if (selector_anim) {
        play(selector, "ui_in_skin_change");
    }

    replace_prefab(win_panel, S.win_panel);
    replace_prefab(draw_panel, S.draw_panel);
    replace_prefab(lose_panel, S.lose_panel);
    replace_prefab(skin_unlock_panel, S.skin_unlock_panel);
    replace_prefab(background, S.background);
    theme_holder::show_backdrop_around(S);
    replace_prefab(settings_icon, S.settings_icon);
    replace_prefab(back_icon_menu, S.back_icon);
    replace_prefab(change_theme_bt, S.change_theme_bt);
    replace_prefab(undo_bt, S.undo_bt);
    // The cells go with the old board; the board view makes new ones in the new board.
    if (board_view) {
        board_view->forget_cells();
    }
    replace_prefab(game_board, S.game_board);
    replace_prefab(board_win_line, S.board_win_line);
    replace_prefab(undo_bt_reward, S.undo_reward_bt);
    replace_prefab(info_panel, S.info_panel);

    if (audio) {
        audio->follow_skin();
    }
    if (undo) {
        // Both undo buttons were replaced above, so they are handed over only now; an earlier call
        // would pass on the old ones.
        undo->wear(undo_bt, undo_bt_reward);
    }
    if (board_win_line) {
        board_win_line->set_active(false);
    }
    // The last two steps work on the new buttons, info panel and marks container, so they must
    // stay behind all the replacements.
    attach_handlers();
    create_win_line_image();
}

// Runs after each skin change, because the listeners went away with the replaced buttons. Each
// handler reads the panel fields when pressed, not when attached, so it uses the panels of that
// moment.
void Skins_Engine::attach_handlers() {
    on_press(change_theme_bt, [this] {
        // Once the match is over the press is ignored, so the skin list cannot open over the
        // result.
        if (GE->rules.end_game) {
            return;
        }
        // The reward ad is requested as the skin list opens, ahead of any use of it there.
        if (auto* reward = ads::AdMob_Engine::Instance()->reward) {
            reward->download_reward_ad();
        }
        click_sound();
        engine::show_panel(skins_ui);
        play(selector_ui, "ui_out");
        play(game_ui, "ui_out");
        play(top_menu_ui, "ui_out");
    });
    on_press(settings_icon, [this] {
        if (GE->rules.end_game) {
            return;
        }
        click_sound();
        engine::show_panel(settings_ui);
        play(selector_ui, "ui_out");
        play(top_menu_ui, "ui_out");
        play(game_ui, "ui_out");
    });
    on_press(back_icon_menu, [this] {
        click_sound();
        // While the reward panel is open, back ends the waiting and the player stays in the match;
        // otherwise it leaves for the menu.
        if (reward_ui && reward_ui->active_self()) {
            GE->cancel_reward_wait();
        } else {
            backToMenu();
        }
    });
}

// The checked way in: an index outside the list is logged and changes nothing. select() relies on
// this check and does none of its own.
void Skins_Engine::change_skin_id(int id) {
    if (!theme_holder::contains(id)) {
        Log::error("skin " + std::to_string(id) + " is not in the skin list");
        return;
    }
    select(id);
}

void Skins_Engine::select(int id) {
    if (change_skin_particle) {
        // Switching the object off and on restarts the effect even if it is still showing from an
        // earlier choice.
        change_skin_particle->set_active(false);
        change_skin_particle->set_active(true);
        if (auto* ps = change_skin_particle->get_component<engine::ParticleSystem>()) {
            ps->play();
        }
    }
    // Both flags steer apply_skin() below: the selector plays its entrance and the level label
    // skips the level-up show.
    selector_anim = true;
    change_skin_flag = true;
    if (GE) {
        play(game_ui, "ui_in_skin_change");
        play(skins_ui, "ui_out");
        play(top_menu_ui, "ui_in");
    }
    play_clip(change_theme_clip);
    if (fade_effect) {
        fade_effect->change_skin_flash(0.6F);
    }
    // Must be set before apply_skin(), which finds its prefabs through this index. Saving it as
    // well keeps the choice for the next start.
    G::skin_id = id;
    save_skin_id();
    if (skins_ui) {
        skins_ui->set_active(false);
    }
    // The other panels come back with the new look.
    if (GE) {
        play(selector_ui, "ui_in");
    }
    apply_skin();
    // apply_skin() made the view forget its cells and replaced the board, so new cells are needed,
    // and they must go into the new board.
    if (board_view) {
        board_view->create_board();
    }
}

// Returns true only if this call unlocked the skin. An unknown index, a list not yet set by
// start() and a skin already unlocked all give false, so the caller does not announce the same
// skin twice.
bool Skins_Engine::store_unlock(int id) {
    if (!skins || !theme_holder::contains(id)) {
        Log::error("skin " + std::to_string(id) + " is not in the skin list");
        return false;
    }
    skin& s = (*skins)[static_cast<std::size_t>(id)];
    // The entry is refreshed before its flag is read, so the decision does not rest on an outdated
    // value.
    s.load_me();
    if (s.is_unlocked) {
        return false;
    }
    s.unlock_me();
    services::Services::analytics().log_event("theme_unlocked", "name", s.asset_name);
    return true;
}

void Skins_Engine::open_unlock_panel() {
    if (GE) {
        engine::hide_panel(win_ui);
        engine::hide_panel(top_menu_ui);
        engine::show_panel(skin_unlocked_ui);
    }
    if (skin_unlock_panel) {
        if (auto* animator = skin_unlock_panel->get_component<engine::Animator>()) {
            animator->play("unlock_skin_panel");
        }
        if (auto* ps = skin_unlock_panel->get_component_in_children<engine::ParticleSystem>(true)) {
            ps->play();
        }
    }
    // The sound comes from the skin being worn, not from the one just unlocked, since unlocking
    // does not change the selection.
    play_clip(current().unlock_new_skin_clip);
}

void Skins_Engine::unlocking_new_skin(int id) {
    if (store_unlock(id)) {
        open_unlock_panel();
    }
}

// Writes the new number, plays the sound and the label's clip after 0.1 s, and ends with the
// impact sound and highlight 0.7 s later, about 0.8 s in all. The fields are read again after each
// wait, so a skin change in between leads to the new selector.
engine::Routine Skins_Engine::level_up_delay() {
    Log::info("LEVEL UP !!!!!!");
    if (auto* label = label_of(level_txt)) {
        label->text = level_caption(G::current_level + 1);
    }
    co_await engine::wait_seconds(0.1);
    play_clip(level_up);
    play(level_txt, "level_up_selector");
    co_await engine::wait_seconds(0.7);
    play_clip(level_up_impact);
    if (GameObject* highlight = selector ? selector->find("level_block/highlight") : nullptr) {
        highlight->set_active(true);
    }
}

// Rebuilds the row of marks that shows how many are needed in line, in the selector and, if
// present, in the info panel. A win line of 4 gives four marks in each. The line across them is
// drawn by the routine started at the end.
void Skins_Engine::create_win_line_image() {
    Log::info("TWORZENIE LINI");
    if (!panel_win_line_circle) {
        return;
    }
    for (const auto& mark : panel_win_line_circle->children()) {
        // Destroyed marks can still be listed among the children for a while, which is why
        // win_line_image_delay() filters them out.
        GameObject::destroy(mark.get());
    }
    GameObject* info_row = info_panel ? info_panel->find("info_box/marks_row") : nullptr;
    if (info_row) {
        for (const auto& mark : info_row->children()) {
            GameObject::destroy(mark.get());
        }
    }
    const skin& S = current();
    for (int i = 0; i < win_line_size(); ++i) {
        S.circle_in_win_line.instantiate(panel_win_line_circle);
        if (info_row) {
            S.circle_in_win_line.instantiate(info_row);
        }
    }
    start_routine(win_line_image_delay());
}

// Draws the line through the marks a moment after they are made. The pointers are tested after the
// wait, not before it, because the selector may have changed meanwhile.
engine::Routine Skins_Engine::win_line_image_delay() {
    co_await engine::wait_seconds(0.1);
    if (!win_line || !panel_win_line_circle) {
        co_return;
    }
    win_line->set_active(true);
    if (GameObject* label = engine::SceneManager::find("marks_txt_var")) {
        if (auto* t = label->get_component<engine::Text>()) {
            std::string out;
            for (char c : t->text) {
                // Each @ stands for the number of marks: "@ IN A ROW" becomes "5 IN A ROW" for a
                // win line of 5. Once replaced, the text has no @ left, so running this again does
                // not alter it.
                out += c == '@' ? std::to_string(win_line_size()) : std::string(1, c);
            }
            t->text = out;
        }
    }
    if (auto* grid = panel_win_line_circle->get_component<engine::GridLayoutGroup>()) {
        // The grid must place the marks first, as the line's ends are read from their positions.
        grid->arrange();
    }
    std::vector<GameObject*> marks;
    for (const auto& m : panel_win_line_circle->children()) {
        if (!m->is_destroyed()) {
            marks.push_back(m.get());
        }
    }
    auto* line = win_line->get_component<engine::LineRenderer>();
    if (!line || marks.empty()) {
        co_return;
    }
    line->set_position_count(2);
    // The line runs from the first mark to the last; with a single mark both ends fall on the same
    // point.
    line->set_position(0, marks.front()->rect().position);
    line->set_position(1, marks.back()->rect().position);
    line->width = 6.0F;
}

void Skins_Engine::backToMenu() {
    try {
        Log::info("BACK TO MENU CLICK");
        // Leaves a note for the menu about where the player came from: 2 for adventure, 3 for a
        // custom game, 1 otherwise. Adventure is tested first, so it wins if both flags are set.
        Prefs::set_int("show_level_selection", G::adventure ? 2 : G::custom_game ? 3 : 1);
        if (FadeInAnimation) {
            if (auto* animator = FadeInAnimation->get_component<engine::Animator>()) {
                animator->set_trigger("end");
            }
        }
        // The scene changes half a second after the "end" trigger, which gives the fade time to
        // show. Scheduling on this object ties the call to it.
        engine::Engine::current().schedule(&game_object(), 0.5, [] {
            // Until the menu exists a quick game is the game's home screen.
            if (engine::SceneManager::has_scene("MenuScene")) {
                engine::SceneManager::load_scene("MenuScene");
            } else {
                Log::warning("no menu scene: starting a new quick game");
                engine::SceneManager::load_scene("Game");
            }
        });
    } catch (const std::exception& e) {
        Log::info(std::string("EXCEPTIONS: ") + e.what());
    }
}

void Skins_Engine::close_settings() {
    click_sound();
    // The click sounds in either case, but the panels are brought back only where there is a match
    // to return to.
    if (GE) {
        play(game_ui, "ui_in");
        play(top_menu_ui, "ui_in");
        play(selector_ui, "ui_in");
        engine::hide_panel(settings_ui);
    }
}

void Skins_Engine::close_skin_menu() {
    click_sound();
    if (GE) {
        // Reverses what the theme button did: the board, selector and top menu it sent out come
        // back, and the skin list is hidden.
        play(game_ui, "ui_in");
        play(selector_ui, "ui_in");
        play(top_menu_ui, "ui_in");
        engine::hide_panel(skins_ui);
    }
}

void Skins_Engine::update_all_text() {
    const skin& S = current();
    for (auto* t : engine::SceneManager::find_objects_of_type<engine::Text>(true)) {
        // Texts with this tag keep their own colour and font through a skin change.
        if (t->game_object().tag() == "do_not_change") {
            continue;
        }
        t->color = S.Text_material;
        t->font = S.Text_Font;
        Log::info(t->game_object().name());
    }
    for (auto* i : engine::SceneManager::find_objects_of_type<engine::Image>(true)) {
        // Images are left alone unless tagged; tagged ones take the text colour, so icons match
        // the lettering.
        if (i->game_object().tag() == "change_image_material") {
            i->color = S.Text_material;
        }
    }
}

void Skins_Engine::update_all_blank_bt() {
    const skin& S = current();
    // A temporary copy of the skin's blank button is made just to read its sprite and colour. It
    // is itself among the images found below, so the loop skips it, and it is destroyed at the
    // end. If it has no Image, no button changes.
    GameObject* sample = S.blank_bt_image.instantiate(&game_object());
    auto* look = sample->get_component<engine::Image>();
    for (auto* i : engine::SceneManager::find_objects_of_type<engine::Image>(true)) {
        if (look && i != look && i->game_object().tag() == "blank_bt") {
            i->sprite = look->sprite;
            i->color = look->color;
        }
    }
    GameObject::destroy(sample);
}

} // namespace ui
