#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace online {

class MPGameController;

// The win line of the online board: its head runs from the first cell of the line to the last,
// slowing as it arrives, and the line follows it.
class WinLineMulti final : public engine::Component {
public:
    engine::Vec2 StartPos;
    engine::Vec2 EndPos;
    MPGameController* GameController = nullptr;
    bool draw = false;

    void start() override;
    void fixed_update() override;
    void DrawWinLine();
};

} // namespace online
