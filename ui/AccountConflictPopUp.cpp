/*
 * Links the two buttons of the account choice to their outcomes. Enabling looks up the e-mail
 * panel, then wires the buttons; either choice ends in Hide(), and only restoring calls the panel
 * first.
 */
#include "ui/AccountConflictPopUp.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "ui/EmailSignInPrefab.h"

namespace ui {

void AccountConflictPopUp::Show() {
    UIParent::Show();
}

void AccountConflictPopUp::Hide() {
    UIParent::Hide();
}

void AccountConflictPopUp::on_enable() {
    UIParent::on_enable();
    // The member has the same name as its class, so the type needs its ui:: prefix here.
    EmailSignInPrefab = engine::SceneManager::find_object_of_type<ui::EmailSignInPrefab>();
    // Wired afresh at every enable, so the actions never pile up on the buttons.
    if (PairAccountFromDeviceButton) {
        PairAccountFromDeviceButton->remove_all_listeners();
        PairAccountFromDeviceButton->add_listener([this] { UseAccountFromDevice(); });
    }
    if (RestoreAccountFromFirebaseButton) {
        RestoreAccountFromFirebaseButton->remove_all_listeners();
        RestoreAccountFromFirebaseButton->add_listener([this] { RestoreAccountFromFirebase(); });
    }
}

void AccountConflictPopUp::RestoreAccountFromFirebase() {
    // Without a panel in the scene, the pop-up still closes.
    if (EmailSignInPrefab) {
        EmailSignInPrefab->RestoreAccountFromFirebase();
    }
    Hide();
}

void AccountConflictPopUp::UseAccountFromDevice() {
    Hide();
}

} // namespace ui
