#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace engine {
class AudioSource;
}

namespace ui {

// The scene's sound: one music channel and one effects channel. Every effect goes through it.
class sounds_control : public engine::Component {
public:
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;

    void play_effect(const std::string& clip);
    // Plays a named animation on the music channel ("smooth_music_volume_down").
    void play_music_animation(const std::string& clip);
};

} // namespace ui
