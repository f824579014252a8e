/*
 * Runs the scene's music and effects channels and plays clips and animations on them. start()
 * reads the stored settings once, so a later change of a setting does not reach the channels from
 * here by itself. Either channel may be null, and the methods check for that before using it.
 */
#include "ui/sounds_control.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/AudioSource.h"
#include "ui/theme_holder.h"

namespace ui {

void sounds_control::start() {
    skins = &theme_holder::skins();
    if (music) {
        if (engine::Prefs::get_int("music") != 0) {
            music->stop();
        } else if (!music->is_playing()) {
            // A clip set beforehand takes precedence over the skin's music, and music already
            // playing is not restarted.
            if (music->clip.empty()) {
                music->clip = theme_holder::at(match::GameConstants::skin_id).music;
            }
            music->play();
        }
    }
    if (effects) {
        effects->set_enabled(engine::Prefs::get_int("sounds") == 0);
    }
}

void sounds_control::Play_Sound(const std::string& clip) {
    if (effects && effects->enabled() && !clip.empty()) {
        effects->play_one_shot(clip);
    }
}

void sounds_control::enable_sounds(int value) {
    if (!effects) {
        return;
    }
    if (value != 0) {
        effects->stop();
    } else {
        effects->play();
    }
}

void sounds_control::play_music_animation(const std::string& clip) {
    if (!music) {
        return;
    }
    if (auto* animation = music->game_object().get_component<engine::Animation>()) {
        animation->play(clip);
    }
}

} // namespace ui
