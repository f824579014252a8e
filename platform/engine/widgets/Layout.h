#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

// Places the children of its object in a grid of equal cells, row by row from the top left,
// the whole grid centred in the object's rectangle. arrange() writes the children's local
// positions and sizes; the game calls it after changing the cell size, and the drawing backend
// before every frame, so positions are known with and without a window.
class GridLayoutGroup : public Component {
public:
    Vec2 cell_size{100.0F, 100.0F};
    Vec2 spacing;
    int constraint_count = 0; // columns; 0 lets the width decide

    // The number of columns the grid uses for its object's current width.
    int columns() const;
    void arrange();
};

// Stacks the children of its object from top to bottom, centred horizontally.
class VerticalLayoutGroup : public Component {
public:
    float spacing = 0.0F;

    void arrange();
};

// Arranges every layout group of the subtree (parents before children).
void arrange_layouts(GameObject& root);

} // namespace engine
