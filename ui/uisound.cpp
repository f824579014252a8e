/*
 * Plays the audio source on the component's own object, and stays silent if there is none.
 */
#include "ui/uisound.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/AudioSource.h"

namespace ui {

void uisound::playbuttonsound() {
    if (!game_object().active_in_hierarchy()) {
        return;
    }
    if (auto* source = game_object().get_component<engine::AudioSource>()) {
        source->play();
    }
}

} // namespace ui
