/*
 * Finds the popup by the exact key that register_sign_in_popups adds.
 */
#include "ui/ShowLogIn.h"

#include "ui/UIController.h"

namespace ui {

void ShowLogIn::ShowPanel() {
    UIController::Instance()->FindAndShowPopUp("EmailSingInPrefab", false);
}

} // namespace ui
