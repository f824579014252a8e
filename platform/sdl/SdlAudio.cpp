/*
 * Polls the engine's audio sources and turns what changed since the previous sync into mixer
 * calls. Each source carries running counts of plays and one-shots; the counts last seen are kept
 * per source, and a higher one starts a sound. Looping sources go to channel 0, which has one
 * owner at a time, while other sounds take a free unreserved channel. Until open succeeds, sync
 * returns at once, so nothing is synthesised.
 */
#include "platform/sdl/SdlAudio.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sdl {

namespace {
constexpr int music_channel = 0;

// The music channel follows the effect of the clip playing on it: a dip, or a fade out (the
// new music follows).
float fade_of(const engine::AudioSource& source) {
    auto* a = source.game_object().get_component<engine::Animation>();
    if (!a || !a->is_playing()) {
        return 1.0F;
    }
    float t = std::clamp(a->normalized_time(), 0.0F, 1.0F);
    switch (a->current_effect()) {
    case engine::ClipEffect::volume_fade:
        return 1.0F - t;
    case engine::ClipEffect::volume_dip:
        // The sine runs 0, 1, 0 over the clip, so the factor falls from 1 to 0.3 at the midpoint
        // (1 - 0.7) and climbs back.
        return 1.0F - 0.7F * std::sin(t * std::numbers::pi_v<float>);
    default:
        return 1.0F;
    }
}

int volume_of(float v) {
    return std::clamp(static_cast<int>(v * MIX_MAX_VOLUME), 0, MIX_MAX_VOLUME);
}
} // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
    }
    for (auto& [key, clip] : clips_) {
        if (clip->chunk) {
            // This releases the chunk alone; its samples belong to clip->sound and go with clips_
            // afterwards.
            Mix_FreeChunk(clip->chunk);
        }
    }
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::warning(std::string("no audio device (") + SDL_GetError() +
                             "): the game runs silently");
        return false;
    }
    if (Mix_OpenAudio(sample_rate, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::Log::warning(std::string("no audio device (") + Mix_GetError() +
                             "): the game runs silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(8);
    // Takes channel 0 out of the pool that Mix_PlayChannel(-1, ...) picks from, so an effect
    // cannot land on the music channel.
    Mix_ReserveChannels(1);
    open_ = true;
    return true;
}

Mix_Chunk* SdlAudio::chunk(const std::string& description) {
    auto it = clips_.find(description);
    if (it == clips_.end()) {
        auto clip = std::make_unique<Clip>();
        clip->sound = synthesize(description);
        // The chunk points at these samples without copying them, so they must neither move nor be
        // resized while it lives. The length is in bytes, two for each 16-bit sample.
        clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->sound.samples.data()),
                                        static_cast<Uint32>(clip->sound.samples.size() * 2));
        it = clips_.emplace(description, std::move(clip)).first;
    }
    return it->second->chunk;
}

void SdlAudio::sync() {
    if (!open_) {
        return;
    }
    for (auto& [key, s] : sources_) {
        // Each source found below is marked alive again; the states still unmarked at the end
        // belong to sources that are gone.
        s.alive = false;
    }
    bool music_wanted = false;
    for (auto* source : engine::SceneManager::find_objects_of_type<engine::AudioSource>()) {
        SourceState& s = sources_[source];
        s.alive = true;
        bool on = source->enabled() && !source->mute;
        if (source->one_shots() > s.one_shots) {
            // The count is stored even when the source is muted, so unmuting does not play an old
            // one-shot late. If it rose by three since the last sync, one sound plays: the latest.
            s.one_shots = source->one_shots();
            if (on && !source->last_one_shot().empty()) {
                if (Mix_Chunk* c = chunk(source->last_one_shot())) {
                    int channel = Mix_PlayChannel(-1, c, 0);
                    if (channel >= 0) {
                        Mix_Volume(channel, volume_of(source->volume));
                    }
                }
            }
        }
        if (source->loop) {
            bool play = on && source->is_playing() && !source->clip.empty();
            if (!play) {
                continue;
            }
            music_wanted = true;
            // The loop starts over for a new owner, another clip, a newer play count or a channel
            // that has stopped; otherwise it runs on undisturbed.
            bool restart = music_owner_ != source || s.music != source->clip ||
                           source->plays() > s.plays || !Mix_Playing(music_channel);
            s.plays = source->plays();
            if (restart) {
                s.music = source->clip;
                music_owner_ = source;
                if (Mix_Chunk* c = chunk(source->clip)) {
                    Mix_PlayChannel(music_channel, c, -1);
                }
            }
            // Set on each sync, not just on a restart, so that a running fade or dip is heard as
            // it moves.
            Mix_Volume(music_channel, volume_of(source->volume * fade_of(*source)));
        } else if (source->plays() > s.plays) {
            s.plays = source->plays();
            if (on && !source->clip.empty()) {
                if (Mix_Chunk* c = chunk(source->clip)) {
                    int channel = Mix_PlayChannel(-1, c, 0);
                    if (channel >= 0) {
                        Mix_Volume(channel, volume_of(source->volume));
                    }
                }
            }
        }
    }
    if (!music_wanted && Mix_Playing(music_channel)) {
        Mix_HaltChannel(music_channel);
        music_owner_ = nullptr;
    }
    std::erase_if(sources_, [](const auto& e) { return !e.second.alive; });
    // The owner is kept as a bare address for comparison, so it is dropped with its source's
    // state.
    if (music_owner_ && !sources_.contains(music_owner_)) {
        music_owner_ = nullptr;
    }
}

} // namespace sdl
