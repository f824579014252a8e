#include "ui/UI_Popup_Controller.h"

#include "match/Game_Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Panel.h"

namespace ui {

void UI_Popup_Controller::FindPopUps(int /*session_nr*/, int /*win_nr*/, bool /*showing*/) {
    // The popup database (rating request and others) fills the queue; with no popups defined
    // the queue stays empty.
    queue_.clear();
}

void UI_Popup_Controller::ShowPopUps() {
    engine::Log::info("Show PopUp Action");
    auto* game = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    if (!game) {
        return;
    }
    if (game->skin_unlocked) {
        engine::Log::info("Skin Unlocked Popup");
        engine::hide_panel(game->skin_unlocked_ui);
        return;
    }
    if (queue_.empty() || current_id >= static_cast<int>(queue_.size())) {
        engine::SceneManager::load_scene("Game");
        return;
    }
}

} // namespace ui
