/*
 * Computes child positions around the centre of the parent, with y pointing up. Both groups skip
 * destroyed and inactive children, so hiding one closes its gap at the next arrange(). The grid
 * also sets each child's size, while the vertical stack reads the sizes it finds.
 * arrange_layouts() runs both over a subtree.
 */
#include "platform/engine/widgets/Layout.h"

#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

int GridLayoutGroup::columns() const {
    if (constraint_count > 0) {
        return constraint_count;
    }
    float width = game_object().rect().size.x;
    float step = cell_size.x + spacing.x;
    // A step of zero or less cannot divide the width, so one column is used.
    if (step <= 0.0F) {
        return 1;
    }
    // The last column needs no gap after it, hence the added spacing: width 320, cells 100 and
    // spacing 10 give 330 / 110 = 3. The small term keeps a rounding error from making that 2.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x) / step + 1e-4F)));
}

void GridLayoutGroup::arrange() {
    GameObject& self = game_object();
    std::vector<GameObject*> laid;
    for (const auto& child : self.children()) {
        if (!child->is_destroyed() && child->active_self()) {
            laid.push_back(child.get());
        }
    }
    if (laid.empty()) {
        return;
    }
    // A row that is not full is centred too: the grid is only as wide as its children need.
    int cols = std::min(columns(), static_cast<int>(laid.size()));
    // Rounds up: 7 children in 3 columns take 3 rows.
    int rows = (static_cast<int>(laid.size()) + cols - 1) / cols;
    float grid_w =
        static_cast<float>(cols) * cell_size.x + static_cast<float>(cols - 1) * spacing.x;
    float grid_h =
        static_cast<float>(rows) * cell_size.y + static_cast<float>(rows - 1) * spacing.y;
    // Canvas y points up: row 0 is the top row.
    float left = -grid_w / 2.0F + cell_size.x / 2.0F;
    // Centre of the top row: two rows of 100 with spacing 10 make 210, so the rows sit at 55 and
    // -55.
    float top = grid_h / 2.0F - cell_size.y / 2.0F;
    for (std::size_t i = 0; i < laid.size(); ++i) {
        int row = static_cast<int>(i) / cols;
        int col = static_cast<int>(i) % cols;
        RectTransform& r = laid[i]->rect();
        r.position = {left + static_cast<float>(col) * (cell_size.x + spacing.x),
                      top - static_cast<float>(row) * (cell_size.y + spacing.y)};
        r.size = cell_size;
    }
}

void VerticalLayoutGroup::arrange() {
    GameObject& self = game_object();
    float total = 0.0F;
    int count = 0;
    for (const auto& child : self.children()) {
        if (!child->is_destroyed() && child->active_self()) {
            total += child->rect().size.y * child->rect().scale.y;
            count += 1;
        }
    }
    if (count == 0) {
        return;
    }
    total += spacing * static_cast<float>(count - 1);
    // Starts at the top edge: heights 100 and 50 with spacing 10 total 160, so y is 80 and the
    // centres are 30 and -55.
    float y = total / 2.0F;
    for (const auto& child : self.children()) {
        // Must skip the same children as the first loop, or the total would not match.
        if (child->is_destroyed() || !child->active_self()) {
            continue;
        }
        float h = child->rect().size.y * child->rect().scale.y;
        child->rect().position = {0.0F, y - h / 2.0F};
        y -= h + spacing;
    }
}

void arrange_layouts(GameObject& root) {
    root.visit([](GameObject& o) {
        if (o.is_destroyed() || !o.active_in_hierarchy()) {
            return;
        }
        if (auto* grid = o.get_component<GridLayoutGroup>()) {
            grid->arrange();
        }
        // On an object with both groups, the stack runs last and its positions stand.
        if (auto* stack = o.get_component<VerticalLayoutGroup>()) {
            stack->arrange();
        }
    });
}

} // namespace engine
