#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace engine {

// A sound channel. Clips are named; the window backend synthesises and plays them, the
// headless backend only keeps the model.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0F;
    bool mute = false;
    bool loop = false;
    bool play_on_awake = false;

    void play() {
        playing_ = true;
        started_clip_ = clip;
        plays_ += 1;
    }
    void stop() { playing_ = false; }
    void play_one_shot(const std::string& one_shot, float scale = 1.0F) {
        last_one_shot_ = one_shot;
        one_shot_volume_ = scale;
        one_shots_ += 1;
    }
    bool is_playing() const { return playing_; }
    const std::string& last_one_shot() const { return last_one_shot_; }
    int one_shots() const { return one_shots_; }
    int plays() const { return plays_; }

    void awake() override {
        if (play_on_awake) {
            play();
        }
    }

private:
    bool playing_ = false;
    std::string started_clip_;
    std::string last_one_shot_;
    float one_shot_volume_ = 1.0F;
    int one_shots_ = 0;
    int plays_ = 0;
};

} // namespace engine
