#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace ui {

// Shows or hides the objects it holds (its children) by its tag and the older pair of sound
// settings ("bgmusic" and "fxon", 0 on, 1 off), and plays the panel sounds of the objects tagged
// for them.
class disableaudiolist : public engine::Component {
public:
    // Clips of the end-of-match popups.
    std::string win_clip = "tone wave=triangle freq=523 notes=0/4/7 step=0.1 length=0.4";
    std::string lose_clip = "tone wave=triangle freq=392 notes=0/-4/-7 step=0.12 length=0.45";

    void on_enable() override;
    void update() override;

    void disablebgmusic();
    void enablebgmusic();
    void disablefxeffect();
    void enablefxeffect();

    // 1 when the tag wants its objects shown under the current settings, 0 hidden, -1 for a
    // tag it does not know.
    static int wanted_active(const std::string& tag);
};

} // namespace ui
