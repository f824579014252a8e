/*
 * Times one clip at a time: play() starts it, update() adds the frame's time and ends it, and an
 * empty current_ means that nothing plays.
 */
#include "platform/engine/widgets/Animation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

bool Animation::play(const std::string& name) {
    if (!has_clip(name)) {
        Log::warning("The animation state " + name + " could not be played on '" +
                     game_object().name() + "' because it couldn't be found");
        return false;
    }
    current_ = name;
    // Kept after current_ is cleared, so last_effect() still answers when the clip is over.
    last_ = name;
    elapsed_ = 0.0F;
    return true;
}

float Animation::normalized_time() const {
    if (current_.empty()) {
        return 1.0F;
    }
    float length = clips_.at(current_).length;
    // A zero length counts as finished and is never divided by.
    return length <= 0.0F ? 1.0F : elapsed_ / length;
}

void Animation::update() {
    if (current_.empty()) {
        return;
    }
    elapsed_ += Time::delta_time();
    if (elapsed_ >= clips_[current_].length) {
        current_.clear();
    }
}

} // namespace engine
