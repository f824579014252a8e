#pragma once

#include "platform/engine/Component.h"

#include <map>
#include <string>

namespace engine {

// What a clip does to its object, declared by the game with the clip; backends turn the kind
// and the clip's progress into motion (or, on a music channel, into volume). Their names are
// the game's own business.
enum class ClipEffect {
    none,
    appear,      // fades and grows in
    disappear,   // fades and shrinks out, and stays out until another clip plays
    shake,       // rocks to and fro, calming down
    pulse,       // swells and settles back
    notice,      // shows only while it plays: pops in, then fades away
    volume_dip,  // the music dips and comes back
    volume_fade, // the music fades out
};

// Named clips of fixed length played on an object ("ui_in", "ui_out", ...). The model keeps
// which clip plays and for how long, and what effect it has.
class Animation : public Component {
public:
    void add_clip(const std::string& name, float length, ClipEffect effect = ClipEffect::none) {
        clips_[name] = {length, effect};
    }
    bool has_clip(const std::string& name) const { return clips_.contains(name); }
    // Plays a clip from its start; an unknown clip logs a warning and plays nothing.
    bool play(const std::string& name);
    void stop() { current_.clear(); }
    bool is_playing() const { return !current_.empty(); }
    bool is_playing(const std::string& name) const { return current_ == name; }
    const std::string& current_clip() const { return current_; }
    const std::string& last_clip() const { return last_; }
    // The effect of the playing clip, and of the last one played (none before any).
    ClipEffect current_effect() const { return effect_of(current_); }
    ClipEffect last_effect() const { return effect_of(last_); }
    bool has_effect(ClipEffect effect) const {
        for (const auto& [name, clip] : clips_) {
            if (clip.effect == effect) {
                return true;
            }
        }
        return false;
    }
    // 0 at the clip's start, 1 at its end.
    float normalized_time() const;

    void update() override;

private:
    struct Clip {
        float length = 0.0F;
        ClipEffect effect = ClipEffect::none;
    };
    ClipEffect effect_of(const std::string& name) const {
        auto it = clips_.find(name);
        return it == clips_.end() ? ClipEffect::none : it->second.effect;
    }

    std::map<std::string, Clip> clips_;
    std::string current_;
    std::string last_;
    float elapsed_ = 0.0F;
};

} // namespace engine
