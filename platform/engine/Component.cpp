/*
 * Delivers a component's awake, enable and disable hooks and steps the routines it owns. The
 * deliver_ methods guard each hook with a flag, so callers may repeat them without running a hook
 * twice. Routines live in routines_ and are marked cancelled while a pass is running, then erased
 * when it ends, because hooks and routines may change the list in the middle of it.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

Component::~Component() = default;

void Component::set_enabled(bool value) {
    if (enabled_ == value) {
        return;
    }
    enabled_ = value;
    // On an inactive or destroyed object the new flag is just recorded and no hook runs.
    if (!owner_ || owner_->is_destroyed() || !owner_->active_in_hierarchy()) {
        return;
    }
    if (value) {
        // Awake has to come first, since deliver_enable does nothing until awoken_ is set.
        deliver_awake();
        deliver_enable();
    } else {
        deliver_disable();
    }
}

bool Component::is_active_and_enabled() const {
    return enabled_ && owner_ && !owner_->is_destroyed() && owner_->active_in_hierarchy();
}

void Component::start_routine(Routine routine) {
    if (!owner_ || owner_->is_destroyed() || !owner_->active_in_hierarchy()) {
        Log::warning("Routine couldn't be started because the game object '" +
                     (owner_ ? owner_->name() : std::string("?")) + "' is inactive");
        return;
    }
    try {
        // A true result means the routine has finished, so one that completes in its first step is
        // not stored.
        if (routine.step()) {
            return;
        }
    } catch (const std::exception& e) {
        Log::error(std::string("routine failed: ") + e.what());
        return;
    }
    routines_.push_back(OwnedRoutine{std::move(routine), false});
}

void Component::stop_all_routines() {
    // Clearing the vector here would pull entries from under the index loop in step_routines, so
    // they are marked and that loop's final erase removes them.
    if (stepping_routines_) {
        for (auto& r : routines_) {
            r.cancelled = true;
        }
    } else {
        routines_.clear();
    }
}

std::size_t Component::routine_count() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.cancelled; }));
}

void Component::step_routines() {
    if (routines_.empty()) {
        return;
    }
    stepping_routines_ = true;
    // Routines started during this pass are appended and wait for the next frame.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (routines_[i].cancelled) {
            continue;
        }
        // Starting from true makes a routine that throws count as finished, so it is dropped
        // instead of being stepped again next frame.
        bool finished = true;
        try {
            // Move the routine out while it runs: it may start others (growing routines_) or
            // stop them all (deactivating its own object).
            Routine running = std::move(routines_[i].routine);
            finished = running.step();
            // The entry is looked up by index again because a routine started during the step may
            // have reallocated the vector. If the step cancelled its own entry, the routine is not
            // put back and ends with the local variable.
            if (!finished && !routines_[i].cancelled) {
                routines_[i].routine = std::move(running);
            }
        } catch (const std::exception& e) {
            Log::error(std::string("routine failed: ") + e.what());
        }
        if (finished) {
            routines_[i].cancelled = true;
        }
    }
    stepping_routines_ = false;
    std::erase_if(routines_, [](const OwnedRoutine& r) { return r.cancelled; });
}

void Component::deliver_awake() {
    if (!awoken_) {
        awoken_ = true;
        awake();
    }
}

void Component::deliver_enable() {
    // enable_delivered_ pairs the two hooks: on_disable runs only after an on_enable. It is set
    // before the hook, so a nested call from inside on_enable cannot deliver it again.
    if (enabled_ && awoken_ && !enable_delivered_) {
        enable_delivered_ = true;
        on_enable();
    }
}

void Component::deliver_disable() {
    if (enable_delivered_) {
        enable_delivered_ = false;
        on_disable();
    }
}

} // namespace engine
