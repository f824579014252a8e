#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace ui {

// The base of every popup that the popup finder (UIController) shows: its identifier, and how
// it comes and goes. A popup shows itself whenever it is enabled.
class UIParent : public engine::Component {
public:
    std::string id;

    // Activates the popup and plays its "ui_in" clip.
    virtual void Show();
    // Plays "ui_out" and deactivates the popup half a second later.
    virtual void Hide();

    void on_enable() override;
    void on_destroy() override;
};

} // namespace ui
