#pragma once

#include "ui/UIParent.h"

namespace engine {
class Button;
}

namespace ui {

class EmailSignInPrefab;

// Asks which record to keep when the device's and the account's differ: restoring the
// account's announces the record the e-mail panel settled; keeping the device's changes
// nothing. Its buttons are wired each time it is enabled (to the e-mail panel of the scene).
class AccountConflictPopUp : public UIParent {
public:
    engine::Button* PairAccountFromDeviceButton = nullptr;
    engine::Button* RestoreAccountFromFirebaseButton = nullptr;
    ui::EmailSignInPrefab* EmailSignInPrefab = nullptr;

    void Show() override;
    void Hide() override;
    void RestoreAccountFromFirebase();
    void UseAccountFromDevice();

    void on_enable() override;
};

} // namespace ui
