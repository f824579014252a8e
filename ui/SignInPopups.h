#pragma once

namespace ui {

class UIController;

// Adds the account popups to the popup finder's templates: the e-mail panel
// ("EmailSingInPrefab") and the account-conflict question ("AccountConflictPopUp").
// `first_scene` is where sign-out starts the game over.
void register_sign_in_popups(UIController& controller, const char* first_scene);

} // namespace ui
