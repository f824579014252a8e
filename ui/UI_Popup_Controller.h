#pragma once

#include "platform/engine/MonoSingleton.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace ui {

class UI_Popup;

// The queue of popups due after a match (the rating request and the like). Play again shows
// them one after another; when the queue is done, the next match starts.
class UI_Popup_Controller : public engine::MonoSingleton<UI_Popup_Controller> {
public:
    static const char* singleton_name() { return "UI_Popup_Controller"; }

    // How many matches later a declined rating request comes back in the same run.
    static constexpr int rate_again_after_games = 5;

    std::vector<UI_Popup*> Popups_to_show;
    int current_id = 0;
    std::vector<UI_Popup*> currentPopups;
    engine::GameObject* ParentCanvas = nullptr;

    // Builds the queue after a match won or lost: every popup of the database due in app session
    // `session_nr` right after the `win_nr`-th finished match whose flag equals `showing`.
    void FindPopUps(int session_nr, int win_nr, bool showing);
    // Shows the next popup, or loads the next match.
    void ShowPopUps();
    void InitPopUp(UI_Popup* popUp);
};

} // namespace ui
