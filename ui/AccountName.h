#pragma once

#include <string>

namespace ui {

// The one name the player goes by on every screen (the menu's top bar, the account panel):
// the game-services name while signed in there, else the record's name.
std::string account_name();

} // namespace ui
