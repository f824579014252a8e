#include "ui/prefab_actions.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"

namespace ui {

namespace {
match::Game_Engine* game() {
    return engine::SceneManager::find_object_of_type<match::Game_Engine>();
}
} // namespace

void prefab_actions::Play_Again_Click() {
    if (auto* ge = game()) {
        ge->play_again();
    }
}

void prefab_actions::Back_To_Menu_Click() {
    engine::Prefs::set_int("show_level_selection", match::GameConstants::adventure ? 2 : 1);
    engine::SceneManager::load_scene("MenuScene");
}

void prefab_actions::Undo_Click() {
    if (auto* ge = game()) {
        ge->undo_move_click();
    }
}

void prefab_actions::Undo_Reward_Click() {
    auto* reward = ads::AdMob_Engine::Instance()->reward;
    if (reward && reward->reward_ad_is_ready) {
        reward->id = 0;
        reward->show_reward_ad();
    }
}

} // namespace ui
