/*
 * Passes a connect request to the launcher, if one exists, and switches the button and its effects
 * together, skipping whichever is not set.
 */
#include "online/MultiplayerButton.h"

#include "online/MPLauncher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

namespace online {

void MultiplayerButton::Connect() {
    if (MPLauncher::exists()) {
        MPLauncher::Instance()->Connect();
    }
}

void MultiplayerButton::SetActive(bool isActive) {
    if (Effects) {
        Effects->set_active(isActive);
    }
    if (Button) {
        Button->interactable = isActive;
    }
}

} // namespace online
