#pragma once

#include "platform/engine/Component.h"

#include <map>
#include <set>
#include <string>

namespace engine {

// An animation controller: named states, triggers and bools. Play jumps to a state; the model
// remembers the current state and the triggers set, which backends animate.
class Animator : public Component {
public:
    void add_state(const std::string& name) { states_.insert(name); }
    bool has_state(const std::string& name) const { return states_.contains(name); }
    bool play(const std::string& state);
    void set_trigger(const std::string& name) { triggers_.insert(name); }
    void reset_trigger(const std::string& name) { triggers_.erase(name); }
    bool trigger_set(const std::string& name) const { return triggers_.contains(name); }
    void set_bool(const std::string& name, bool value) { bools_[name] = value; }
    bool get_bool(const std::string& name) const;
    const std::string& current_state() const { return current_; }
    // Playback speed of the states (1 is as made).
    float speed = 1.0F;

private:
    std::set<std::string> states_;
    std::set<std::string> triggers_;
    std::map<std::string, bool> bools_;
    std::string current_;
};

} // namespace engine
