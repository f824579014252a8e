#pragma once

#include "platform/engine/Component.h"

#include <map>
#include <string>

namespace engine {

// Named clips of fixed length played on an object ("ui_in", "ui_out", ...). The model keeps
// which clip plays and for how long; backends turn the clip's name and progress into motion.
class Animation : public Component {
public:
    void add_clip(const std::string& name, float length) { clips_[name] = length; }
    bool has_clip(const std::string& name) const { return clips_.contains(name); }
    // Plays a clip from its start; an unknown clip logs a warning and plays nothing.
    bool play(const std::string& name);
    void stop() { current_.clear(); }
    bool is_playing() const { return !current_.empty(); }
    bool is_playing(const std::string& name) const { return current_ == name; }
    const std::string& current_clip() const { return current_; }
    const std::string& last_clip() const { return last_; }
    // 0 at the clip's start, 1 at its end.
    float normalized_time() const;

    void update() override;

private:
    std::map<std::string, float> clips_;
    std::string current_;
    std::string last_;
    float elapsed_ = 0.0F;
};

} // namespace engine
