#pragma once

namespace engine {

class GameObject;

// How every panel of the game comes and goes: show = activate and play "ui_in";
// hide = play "ui_out" and deactivate 0.5 s later. Showing a panel that is on its way out
// keeps it up.
constexpr double panel_hide_delay = 0.5;
void show_panel(GameObject* panel);
void hide_panel(GameObject* panel);

} // namespace engine
