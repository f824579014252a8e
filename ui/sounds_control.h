#pragma once

#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace ui {

struct skin;

// The scene's sound: one music channel and one effects channel, switched by the settings
// "music" and "sounds" (0 on, 1 off). Every sound effect of the game goes through Play_Sound.
class sounds_control : public engine::Component {
public:
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr; // the effects channel
    std::vector<skin>* skins = nullptr;

    void start() override;

    // Plays `clip` once on the effects channel, only while that channel is enabled.
    void Play_Sound(const std::string& clip);
    // Non-zero stops the effects channel's own clip; zero starts it.
    void enable_sounds(int value);

    // The names the match controller uses.
    void play_effect(const std::string& clip) { Play_Sound(clip); }
    // Plays a named animation on the music channel ("smooth_music_volume_down").
    void play_music_animation(const std::string& clip);
};

} // namespace ui
