#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace engine {
class Button;
}

namespace ui {

class notice_panel;

// The share button: sends an invitation to play, with the game's store page. On a desktop
// there is no share sheet, so the invitation goes to the clipboard and a notice says so; the
// notice is the sheet's stand-in, and the next share waits until it is closed and the game has
// its focus back. The pause screen is told beforehand that the focus the share takes away is
// not a pause.
class AppShare : public engine::Component {
public:
    engine::Button* shareButton = nullptr;
    // Where the player is told that the invitation was copied.
    notice_panel* notice = nullptr;
    bool isFocus = true;
    bool isProcessing = false;

    void start() override;
    void on_application_focus(bool focused) override;
    void ShareText();

private:
    engine::Routine release_when_back();
};

} // namespace ui
