#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace match {
class Game_Engine;
}

namespace ui {

class UI_Popup_Controller;

// A panel that may be queued between matches. It is due from app session `session_nr_to_show`
// on, right after the `GamePlayedToShow`-th finished match of the run. Once dealt with for good
// (`showing` false) its preference key `id` + "showing" holds 1 and it is never queued again.
class UI_Popup : public engine::Component {
public:
    std::string id;
    int session_nr_to_show = 0;
    int GamePlayedToShow = 0;
    bool showing = true;
    UI_Popup_Controller* popup_controller = nullptr;
    match::Game_Engine* Game_Engine = nullptr;

    void on_enable() override;

    std::string preference_key() const { return id + "showing"; }

    virtual void load_all_value();
    virtual void Show();
    virtual void Event_Click_Show();
    virtual void Hide();
    void save_all_value();

protected:
    // Plays a clip of the popup's own animation, when it has one.
    void play(const char* clip);
};

} // namespace ui
