#include "ui/sounds_control.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/AudioSource.h"

namespace ui {

void sounds_control::play_effect(const std::string& clip) {
    if (effects && !clip.empty()) {
        effects->play_one_shot(clip);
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
