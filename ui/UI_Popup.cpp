/*
 * Carries a queued popup from opening to closing and keeps its done flag in the preference store.
 * Enabling looks up the controller and match engine, then plays the opening clip. Hiding saves the
 * flag, takes the panel down and asks the controller for the next step.
 */
#include "ui/UI_Popup.h"

#include "match/Game_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Panel.h"
#include "ui/UI_Popup_Controller.h"

namespace ui {

void UI_Popup::on_enable() {
    popup_controller = UI_Popup_Controller::Instance();
    Game_Engine = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    Show();
}

void UI_Popup::load_all_value() {
    // Only a stored 1 turns showing off; save_all_value writes that 1 when showing is false.
    showing = engine::Prefs::get_int(preference_key()) != 1;
    engine::Log::info(id + " loading [OK]");
}

void UI_Popup::save_all_value() {
    engine::Prefs::set_int(preference_key(), showing ? 0 : 1);
    engine::Log::info(id + " saving [OK]");
}

void UI_Popup::play(const char* clip) {
    if (auto* clips = game_object().get_component<engine::Animation>()) {
        clips->play(clip);
    }
}

void UI_Popup::Show() {
    play("ui_in");
}

void UI_Popup::Event_Click_Show() {
    play("ui_in");
}

void UI_Popup::Hide() {
    // FindPopUps reloads showing from the store, so a change survives only if saved here.
    save_all_value();
    // hide_panel plays "ui_out" and takes the panel down once it has run.
    engine::hide_panel(&game_object());
    if (!popup_controller) {
        popup_controller = UI_Popup_Controller::Instance();
    }
    popup_controller->ShowPopUps();
}

} // namespace ui
