#pragma once

#include "platform/engine/Component.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace ui {

// One page of the level list: its level buttons, the index of its first level, and where it
// is heading (the list's centre or one of the two holders beside it). Each level button's
// `level_tile` names its number label, its current-level mark and its gift mark.
class swipe_menu_page : public engine::Component {
public:
    std::vector<engine::Button*> levels;
    int level_count_add = 0;
    engine::GameObject* target = nullptr;
    // While a finger drags the list the page is held at its target moved sideways by
    // `held_offset` canvas units, and glides on from there once it is let go.
    bool held = false;
    float held_offset = 0.0F;

    // Button b shows the number b + level_count_add + 1.
    void rename_levels();
    // Levels up to the next one to play are pressable; the next one carries the current mark.
    void unlock_levels();
    // Glides toward the target's position (or stays under the finger while held).
    void update() override;
    bool at_target() const;
};

} // namespace ui
