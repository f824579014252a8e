#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

#include <vector>

namespace engine {

// A line drawn through a list of points in its object's local space.
class LineRenderer : public Component {
public:
    std::vector<Vec2> points;
    float width = 20.0F;
    Color color;

    void set_position_count(std::size_t n) { points.resize(n); }
    void set_position(std::size_t i, Vec2 p) {
        if (i >= points.size()) {
            points.resize(i + 1);
        }
        points[i] = p;
    }
    Vec2 get_position(std::size_t i) const { return i < points.size() ? points[i] : Vec2{}; }
};

} // namespace engine
