#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace online {

class MPBoardView;
class MPGameController;

// The win line of the online board: its head runs from the first cell of the line to the last,
// slowing as it arrives, and the line follows it.
class WinLineMulti final : public engine::Component {
public:
    // The scene's match, handed in by the scene builder.
    MPGameController* Match = nullptr;
    engine::Vec2 StartPos;
    engine::Vec2 EndPos;
    MPBoardView* Board = nullptr;
    bool draw = false;

    void fixed_update() override;
    void DrawWinLine();
};

} // namespace online
