/*
 * Ties a toggle and its icon to a stored channel setting. A press runs the listener added at the
 * start, which writes the setting through set and redraws through show. Each update calls show
 * again, which reads the setting back, so switches of one channel agree without knowing each
 * other. The component holds no on/off state of its own.
 */
#include "ui/sound_switch.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Toggle.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

namespace ui {

namespace {

// The setting a control reads, and the older one of the same channel that the scenes' sound
// holders follow (0 on, 1 off, both).
const char* key(sound_switch::channel c) {
    return c == sound_switch::channel::music ? "music" : "sounds";
}

const char* older_key(sound_switch::channel c) {
    return c == sound_switch::channel::music ? "bgmusic" : "fxon";
}

} // namespace

bool sound_switch::is_on(channel c) {
    return engine::Prefs::get_int(key(c)) == 0;
}

void sound_switch::set(channel c, bool on, sounds_control* sound) {
    // Both settings are written before `sound` is looked at, so the choice is kept even with a
    // null `sound`.
    engine::Prefs::set_int(key(c), on ? 0 : 1);
    engine::Prefs::set_int(older_key(c), on ? 0 : 1);
    if (!sound) {
        return;
    }
    if (c == channel::effects) {
        if (sound->effects) {
            sound->effects->set_enabled(on);
        }
        return;
    }
    if (!sound->music) {
        return;
    }
    // Switching on takes the clip of the skin in use at that moment, but a track already playing
    // keeps its clip.
    if (!on) {
        sound->music->stop();
    } else if (!sound->music->is_playing()) {
        // Music that already plays goes on; it is not started again from the top.
        sound->music->clip = theme_holder::at(match::GameConstants::skin_id).music;
        sound->music->play();
    }
}

std::string sound_switch::icon(channel c, bool on) {
    std::string name = c == channel::music ? "note" : "speaker";
    return on ? name : name + "_off";
}

void sound_switch::start() {
    if (!sound) {
        sound = engine::SceneManager::find_object_of_type<sounds_control>();
    }
    if (auto* toggle = game_object().get_component<engine::Toggle>()) {
        toggle->add_listener([this](bool on) {
            set(of, on, sound);
            show();
        });
    }
    show();
}

void sound_switch::on_enable() {
    show();
}

void sound_switch::update() {
    show();
}

// Runs every frame, so the toggle and the sprite are written only when they differ from the
// setting.
void sound_switch::show() {
    const bool on = is_on(of);
    if (auto* toggle = game_object().get_component<engine::Toggle>();
        toggle && toggle->is_on() != on) {
        toggle->set_is_on(on, false);
    }
    if (auto* image = game_object().get_component<engine::Image>()) {
        std::string picture = icon(of, on);
        if (image->sprite != picture) {
            image->sprite = std::move(picture);
        }
    }
}

} // namespace ui
