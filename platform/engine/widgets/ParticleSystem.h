#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

// A particle effect: playing or stopped, with a start colour.
class ParticleSystem : public Component {
public:
    Color start_color;
    bool play_on_awake = false;
    // A looping effect emits while it plays; one that does not loop bursts once per play().
    bool loop = true;

    void play() {
        playing_ = true;
        plays_ += 1;
    }
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }
    // How often play() was called, for backends that burst on each start.
    int plays() const { return plays_; }

    void awake() override {
        if (play_on_awake) {
            play();
        }
    }

private:
    bool playing_ = false;
    int plays_ = 0;
};

} // namespace engine
