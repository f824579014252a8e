/*
 * On start, leaves visible the one badge whose side equals the board size; another size hides all
 * that are set.
 */
#include "online/MPPlayerInfoPanel.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"

namespace online {

void MPPlayerInfoPanel::start() {
    const int size = match::GameConstants::board_size;
    for (auto [grid, side] : {std::pair{Grid3, 3}, {Grid6, 6}, {Grid9, 9}, {Grid11, 11}}) {
        if (grid) {
            grid->set_active(size == side);
        }
    }
}

} // namespace online
