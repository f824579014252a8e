#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Button targets of the match screen's panels.
class prefab_actions : public engine::Component {
public:
    void Play_Again_Click();
    void Back_To_Menu_Click();
    void Undo_Click();
    // The refill button: the next rewarded video refills undos.
    void Undo_Reward_Click();
};

} // namespace ui
