#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace ui {

struct skin;

// The look of a level in the level list, from the selected skin and the player's progress:
// a won level is a button-coloured plate with a tick, the level to play next a light plate
// ringed in the circle colour, a locked level a faint plate with a padlock. The number stays
// readable in every state.
class level_tile : public engine::Component {
public:
    enum class state { done, current, locked };

    int level = 0; // from 0
    engine::Button* button = nullptr;
    engine::Text* number = nullptr;
    engine::GameObject* done_mark = nullptr;
    engine::GameObject* lock_mark = nullptr;
    engine::GameObject* current_mark = nullptr;
    engine::Image* gift_mark = nullptr;

    // The state of a level when `current_level` levels are won.
    static state state_of(int level, int current_level);

    void update() override;

private:
    void dress(state s, const skin& look);
    const skin* applied_ = nullptr;
    int applied_state_ = -1;
};

} // namespace ui
