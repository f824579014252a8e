#pragma once

#include "ui/UI_Popup.h"

namespace engine {
class GameObject;
}

namespace ui {

// The request to rate the game, queued after a few finished matches. Rating opens the store page
// and ends it for good; "later" brings it back in a later session.
class UI_Popup_Rate_us : public UI_Popup {
public:
    static constexpr const char* popup_id = "rate_ui";

    UI_Popup_Rate_us() { id = popup_id; }

    void Show() override;
    void click_yes();
    void click_no();

    // Lays out the panel under `parent` (inactive, dressed by the selected skin) and returns its
    // popup component.
    static UI_Popup_Rate_us& build(engine::GameObject* parent);
};

} // namespace ui
