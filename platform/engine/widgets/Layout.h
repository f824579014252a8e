#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

// Places the children of its object in a grid of equal cells, row by row. The backend lays
// them out; the model keeps the cell size.
class GridLayoutGroup : public Component {
public:
    Vec2 cell_size{100.0F, 100.0F};
    Vec2 spacing;
    int constraint_count = 0;  // columns; 0 lets the width decide
};

// Stacks the children of its object from top to bottom.
class VerticalLayoutGroup : public Component {
public:
    float spacing = 0.0F;
};

} // namespace engine
