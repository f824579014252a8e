/*
 * Handles button presses by finding the object in the current scene that can do the work and
 * passing the press on. Match actions go through one cached engine pointer, while the panels and
 * the skins engine are looked up at each press. Where the scene has no match engine, panels or
 * skins engine, that step is skipped or a fallback is taken.
 */
#include "ui/prefab_actions.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Panel.h"
#include "ui/Match_Panels.h"
#include "ui/Skins_Engine.h"
#include "ui/UI_Popup_Controller.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/theme_holder.h"

#include <charconv>

namespace ui {

using engine::Log;
using engine::Prefs;

// Looks the engine up on first use and keeps it; as long as none is found, each call searches
// again, and callers have to expect null.
match::Game_Engine* prefab_actions::game() {
    if (!GE) {
        GE = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    }
    return GE;
}

void prefab_actions::start() {
    game();
    Popup_controller = UI_Popup_Controller::Instance();
}

void prefab_actions::Play_Again_Click() {
    if (auto* ge = game()) {
        ge->play_again();
    }
}

void prefab_actions::Next_Level_Click() {
    if (auto* ge = game()) {
        ge->next_level();
    }
}

void prefab_actions::restart_current_scene() {
    engine::SceneManager::load_scene_async(engine::SceneManager::active_scene().name());
}

void prefab_actions::random_player(engine::GameObject* obj) {
    if (!obj) {
        return;
    }
    if (auto* animation = obj->get_component<engine::Animation>();
        animation && animation->has_clip("info_panel_out")) {
        animation->play("info_panel_out");
    }
    // The closing clip ends with the panel gone.
    engine::Engine::current().cancel_for(obj);
    // Only one hide is left pending for the panel, so a second press restarts the wait instead of
    // adding another timer.
    engine::Engine::current().schedule(obj, engine::panel_hide_delay,
                                       [obj] { obj->set_active(false); });
}

void prefab_actions::change_theme() {
    auto* info = Unlocked_skin_info::Instance();
    Log::info("SKIN:" + std::to_string(info->skin_unlocked_id) + " !!!!!");
    // The skin is changed before the scene loads, so that the new match starts with it.
    if (auto* se = engine::SceneManager::find_object_of_type<Skins_Engine>()) {
        se->change_skin_id(info->skin_unlocked_id);
    }
    Prefs::set_int("Try_skin", 0);
    engine::SceneManager::load_scene("Game");
}

void prefab_actions::reward_ad_skin(const std::string& obj_name) {
    int id = 0;
    auto [end, ec] = std::from_chars(obj_name.data(), obj_name.data() + obj_name.size(), id);
    // The whole name has to be a number in the list: "3x" parses as 3 but stops before the x, and
    // an empty name fails to parse, so both are refused.
    if (ec != std::errc{} || end != obj_name.data() + obj_name.size() ||
        !theme_holder::contains(id)) {
        Log::error("skin list item '" + obj_name + "' names no skin of the list");
        return;
    }
    if (auto* ge = game()) {
        ge->try_skin(id);
    }
}

void prefab_actions::undo_move_bt() {
    if (auto* ge = game()) {
        ge->undo_move_click();
    }
}

void prefab_actions::change_theme_bt() {
    if (auto* panels = engine::SceneManager::find_object_of_type<Match_Panels>();
        panels && panels->skins_ui) {
        panels->skins_ui->set_active(true);
    }
}

void prefab_actions::settings_bt() {
    if (auto* panels = engine::SceneManager::find_object_of_type<Match_Panels>();
        panels && panels->settings_ui) {
        panels->settings_ui->set_active(true);
    }
}

void prefab_actions::new_skin_bt_ok() {
    UI_Popup_Controller::Instance()->ShowPopUps();
}

void prefab_actions::Back_To_Menu_Click() {
    if (auto* se = engine::SceneManager::find_object_of_type<Skins_Engine>()) {
        se->backToMenu();
        return;
    }
    using G = match::GameConstants;
    // Reached only when the scene has no Skins_Engine. Adventure is tested first, so it gives 2
    // even if custom_game is also set.
    Prefs::set_int("show_level_selection", G::adventure ? 2 : G::custom_game ? 3 : 1);
    engine::SceneManager::load_scene("MenuScene");
}

void prefab_actions::Undo_Reward_Click() {
    auto* reward = ads::AdMob_Engine::Instance()->reward;
    if (reward && reward->reward_ad_is_ready) {
        reward->id = 0;
        reward->show_reward_ad();
    } else if (auto* ge = game()) {
        // A missing reward object and a video that is not ready both end here.
        ge->tell_no_video();
    }
}

} // namespace ui
