#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "ui/Listening.h"

#include <string>

namespace match {
class Game_Engine;
}

namespace ui {

class sounds_control;

// The match screen's sound besides the marks: the result's own sound, with the music turned
// down, when the end card shows; the music fading over to a newly chosen skin's own; the
// screen's click and the skin changes' and level-ups' clips.
class match_audio : public engine::Component {
public:
    match::Game_Engine* GE = nullptr;
    sounds_control* Audio = nullptr;
    std::string ui_click = "tone wave=square freq=1200 length=0.035 volume=0.25";

    void start() override;
    void on_destroy() override;

    void click();
    // Plays `clip` on the effects channel (silent while effects are off).
    void play(const std::string& clip);
    // Fades the music over to the selected skin's own, unless it plays already.
    void follow_skin();

private:
    void on_result_shown();
    engine::Routine smooth_music_change();

    Listening listening_;
};

} // namespace ui
