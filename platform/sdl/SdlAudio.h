#pragma once

#include "platform/sdl/Synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <map>
#include <memory>
#include <string>

namespace engine {
class AudioSource;
}

namespace sdl {

// Plays the engine's audio sources through SDL_mixer: looping sources (the scene's music
// channel) on a reserved mixer channel, effects and one-shots on the others. Clips are
// synthesised from their descriptions on first use and kept. Without an audio device it stays
// silent and says so once.
class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open();
    bool is_open() const { return open_; }
    // Brings the mixer in line with the audio sources of the loaded scenes.
    void sync();

private:
    struct Clip {
        Sound sound;
        Mix_Chunk* chunk = nullptr;
    };
    struct SourceState {
        int one_shots = 0;
        int plays = 0;
        std::string music;
        bool alive = false;
    };
    Mix_Chunk* chunk(const std::string& description);

    bool open_ = false;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
    std::map<const engine::AudioSource*, SourceState> sources_;
    const engine::AudioSource* music_owner_ = nullptr;
};

} // namespace sdl
