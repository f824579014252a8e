#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace ads {
class AdMob_Engine;
}

namespace ui {

class Menu_Engine;
class sounds_control;

// What the menu's play and settings buttons do: choose the board and the opponent, start the
// match, change scene, and switch music and sound effects on and off.
class MenuClickEvent : public engine::Component {
public:
    Menu_Engine* menu = nullptr;
    ads::AdMob_Engine* Ads = nullptr;
    sounds_control* sc = nullptr;

    void start() override;

    void play3x3() { play(3, 3); }
    void play6x6() { play(6, 5); }
    void play9x9() { play(9, 5); }
    void play11x11() { play(11, 6); }
    void set_ai(bool value);
    void set_adventure(bool value);
    void change_scene(const std::string& name);
    // The sound button: every sound on or off (the switches show it, as every control does).
    void set_all_sound(bool on);
    void play_sound(const std::string& clip);
    void ButtonClickDelay(int /*x*/, int /*y*/) {}

    // The analytics event of a board choice: "multiboard" and the size against the computer,
    // "board" and the size between two people.
    static std::string board_event(int board_size, bool ai_mode);

private:
    void play(int board_size, int win_line_size);
};

} // namespace ui
