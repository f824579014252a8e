#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

#include <string>

namespace engine {

// A label.
class Text : public Component {
public:
    explicit Text(std::string text = {}) : text(std::move(text)) {}
    std::string text;
    float font_size = 48.0F;
    Color color{0.1F, 0.1F, 0.1F, 1.0F};
    // The typeface by file stem ("DejaVuSans-Bold"); empty is the default face.
    std::string font;
};

} // namespace engine
