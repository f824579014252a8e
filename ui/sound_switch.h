#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace ui {

class sounds_control;

// A switch of one of the game's two sound channels, the same wherever it shows (the menu's top
// bar, the menu's settings, the match's settings): the channel's icon, struck out while off.
// The state is the settings' own, one for every control: a press writes both pairs ("music"
// and "bgmusic", or "sounds" and "fxon") and starts or stops the scene's channel, and every
// frame the switch shows what the settings say, whichever control changed them.
class sound_switch : public engine::Component {
public:
    enum class channel { music, effects };

    channel of = channel::music;
    // Found in the scene at the start when not wired.
    sounds_control* sound = nullptr;

    void start() override;
    // A switch shown again shows the state at once.
    void on_enable() override;
    void update() override;

    // The settings of every control.
    static bool is_on(channel c);
    static void set(channel c, bool on, sounds_control* sound);
    // The icon of a channel: "note" or "speaker", with "_off" while off.
    static std::string icon(channel c, bool on);

private:
    void show();
};

} // namespace ui
