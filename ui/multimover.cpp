/*
 * Plays a delayed sound and moves its object far off to the side, both for the tag "aithink"
 * alone. The position is set at each update outside computer matches and is not set back here.
 */
#include "ui/multimover.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/AudioSource.h"

namespace ui {

void multimover::on_enable() {
    // Zero in "fxon" means that effects are on.
    if (game_object().tag() == "aithink" && engine::Prefs::get_int("fxon") == 0) {
        start_routine(sound_later());
    }
}

engine::Routine multimover::sound_later() {
    co_await engine::wait_seconds(0.5);
    if (auto* source = game_object().get_component<engine::AudioSource>()) {
        source->play();
    }
}

void multimover::update() {
    if (game_object().tag() == "aithink" && !match::GameConstants::aiMode) {
        game_object().rect().position = {1000.0F, 0.0F};
    }
}

} // namespace ui
