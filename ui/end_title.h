#pragma once

#include "platform/engine/Component.h"

namespace ui {

// The title of the win card. Against the computer it keeps the card's own words; between two
// people it says which side won, in that side's colour, since either side's line ends the
// match with the same card.
class end_title : public engine::Component {
public:
    void on_enable() override;
    void update() override;

    // The side that completed the line (the last mark placed), or 0 when no mark stands.
    static int winning_side();
};

} // namespace ui
