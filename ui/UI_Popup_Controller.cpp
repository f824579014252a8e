/*
 * Picks the popups due after a match and steps through them one call at a time. FindPopUps fills
 * the queue from the database, and each later ShowPopUps call either closes the skin unlock panel,
 * opens the next queued popup through InitPopUp, or loads the "Game" scene. The queue and
 * current_id carry the progress between calls, so FindPopUps has to run before ShowPopUps for
 * anything to be shown.
 */
#include "ui/UI_Popup_Controller.h"

#include "match/Game_Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Panel.h"
#include "ui/Match_Panels.h"
#include "ui/UI_Popup.h"
#include "ui/UI_Popup_Database.h"
#include "ui/UI_Popup_Rate_us.h"

#include <string>

namespace ui {

void UI_Popup_Controller::FindPopUps(int session_nr, int win_nr, bool showing) {
    // The queue replaces any earlier one; current_id is left alone, so an abandoned queue's index
    // carries over to the next one of the run.
    Popups_to_show.clear();
    for (UI_Popup* popup : UI_Popup_Database::Instance()->UI_Popups) {
        popup->load_all_value();
        // The session number is a lower bound, but the match count must be equal: with
        // GamePlayedToShow at 2, a popup is queued after match 2 and not after match 3.
        if (session_nr >= popup->session_nr_to_show && win_nr == popup->GamePlayedToShow &&
            popup->showing == showing) {
            Popups_to_show.push_back(popup);
        }
    }
}

void UI_Popup_Controller::ShowPopUps() {
    engine::Log::info("Show PopUp Action");
    auto* game = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    if (!game) {
        return;
    }
    // An unlocked skin takes precedence: this call leaves the queue and current_id untouched, so
    // the popups wait for a later call.
    if (game->skin_unlocked) {
        engine::Log::info("Skin Unlocked Popup");
        if (auto* panels = engine::SceneManager::find_object_of_type<Match_Panels>()) {
            engine::hide_panel(panels->skin_unlocked_ui);
        }
        return;
    }
    const int queued = static_cast<int>(Popups_to_show.size());
    if (queued == 0 || current_id >= queued) {
        engine::SceneManager::load_scene("Game");
        return;
    }
    engine::Log::info("Init PopUp " + std::to_string(current_id) + ", PopUP to show Counter " +
                      std::to_string(queued));
    // InitPopUp advances current_id, so the test below sees how far the queue has come: with two
    // queued, it goes from 0 to 1, then to 2, which ends the queue.
    InitPopUp(Popups_to_show[static_cast<std::size_t>(current_id)]);
    if (current_id == queued) {
        // The last popup is open: closing it finds the queue empty and starts the next match.
        engine::Log::info("Counter: " + std::to_string(queued) +
                          ",ID : " + std::to_string(current_id) + " ");
        Popups_to_show.clear();
        current_id = 0;
    }
}

void UI_Popup_Controller::InitPopUp(UI_Popup* popUp) {
    current_id += 1;
    if (!ParentCanvas) {
        ParentCanvas = &UI_Popup_Database::Instance()->game_object();
    }
    engine::show_panel(&popUp->game_object());
    popUp->Show();
    currentPopups.push_back(popUp);
    if (popUp->id == UI_Popup_Rate_us::popup_id) {
        engine::Log::info("Rate UI Init");
        if (UI_Popup* rate = UI_Popup_Database::Instance()->find(UI_Popup_Rate_us::popup_id)) {
            // Moving the count is what lets the equality test in FindPopUps match again: shown
            // after match 2, the request is next due after match 7, provided its flag still
            // matches.
            rate->GamePlayedToShow += rate_again_after_games;
        }
    }
}

} // namespace ui
