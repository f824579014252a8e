/*
 * Switches states only to names given to add_state(); a refused play() keeps the current state.
 */
#include "platform/engine/widgets/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine {

bool Animator::play(const std::string& state) {
    if (!has_state(state)) {
        Log::warning("Animator on '" + game_object().name() + "' has no state " + state);
        return false;
    }
    current_ = state;
    return true;
}

bool Animator::get_bool(const std::string& name) const {
    auto it = bools_.find(name);
    // A bool that was never set reads as false, without being added.
    return it != bools_.end() && it->second;
}

} // namespace engine
