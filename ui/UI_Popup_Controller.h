#pragma once

#include "platform/engine/MonoSingleton.h"

#include <vector>

namespace ui {

// The queue of popups due after a match (rating request and the like). When nothing is queued,
// showing the popups starts the next match.
class UI_Popup_Controller : public engine::MonoSingleton<UI_Popup_Controller> {
public:
    static const char* singleton_name() { return "UI_Popup_Controller"; }

    int current_id = 0;

    // Builds the queue after a finished match.
    void FindPopUps(int session_nr, int win_nr, bool showing);
    // Shows the next popup, or loads the next match.
    void ShowPopUps();

private:
    std::vector<int> queue_;
};

} // namespace ui
