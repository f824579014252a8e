/*
 * Passes the menu's online button on to the launcher and keeps the state of the online switch.
 * Connect does not consult active_: choosing between it and ShowSwitchedOff by IsActive is left to
 * the caller.
 */
#include "online/MultiplayerButton.h"

#include "online/MPLauncher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Animation.h"

namespace online {

void MultiplayerButton::Connect() {
    if (MPLauncher::exists()) {
        MPLauncher::Instance()->Connect();
    }
}

void MultiplayerButton::SetActive(bool isActive) {
    active_ = isActive;
    if (Effects) {
        Effects->set_active(isActive);
    }
}

void MultiplayerButton::ShowSwitchedOff() {
    engine::Log::info(switched_off_text);
    if (!Notice) {
        return;
    }
    if (auto* clips = Notice->get_component<engine::Animation>()) {
        clips->play("notice");
    }
}

} // namespace online
