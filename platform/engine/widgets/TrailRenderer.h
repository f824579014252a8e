#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

#include <map>
#include <string>

namespace engine {

// A fading trail behind a moving object; its material's colour properties are named
// ("_EmissionColor").
class TrailRenderer : public Component {
public:
    float time = 0.5F;
    float width = 20.0F;

    void set_color(const std::string& property, Color c) { colors_[property] = c; }
    Color get_color(const std::string& property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? Color{} : it->second;
    }

private:
    std::map<std::string, Color> colors_;
};

} // namespace engine
