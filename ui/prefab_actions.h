#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace engine {
class GameObject;
}
namespace match {
class Game_Engine;
}

namespace ui {

class UI_Popup_Controller;

// Button targets on the panels a skin supplies (end panels, unlock panel, rules panel).
class prefab_actions : public engine::Component {
public:
    match::Game_Engine* GE = nullptr;
    UI_Popup_Controller* Popup_controller = nullptr;

    void start() override;

    // NEXT LEVEL on a won level's card: the level after it.
    void Next_Level_Click();
    void Play_Again_Click();
    void restart_current_scene();
    // Closes the rules panel `obj`.
    void random_player(engine::GameObject* obj);
    // Takes the skin just unlocked into use and starts the next match with it.
    void change_theme();
    // Tries the skin of the list item named `obj_name` (its index) after a rewarded video.
    void reward_ad_skin(const std::string& obj_name);
    void undo_move_bt();
    void change_theme_bt();
    void settings_bt();
    void new_skin_bt_ok();

    // The screen's own buttons.
    void Back_To_Menu_Click();
    void Undo_Click() { undo_move_bt(); }
    // The refill button: the next rewarded video refills undos.
    void Undo_Reward_Click();

private:
    match::Game_Engine* game();
};

} // namespace ui
