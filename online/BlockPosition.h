#pragma once

#include "platform/engine/Component.h"

namespace online {

// A cell of the online board: the mark placed on it fades in over a third of a second.
class BlockPosition final : public engine::Component {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };
    Point position; // row, column

    void update() override;

private:
    float progress_ = 0.1F;
};

} // namespace online
