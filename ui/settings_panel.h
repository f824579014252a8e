#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace ui {

class sounds_control;

// The settings, the same panel in the menu and in the match: the heading, a row for the music
// and one for the sound effects (a caption and the channel's switch, as in the menu's top
// bar), and CLOSE, which the back key presses too. `panel` is the screen panel it fills.
void fill_settings_panel(engine::GameObject* panel, sounds_control* sound,
                         std::function<void()> close);

} // namespace ui
