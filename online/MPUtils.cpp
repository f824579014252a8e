/*
 * Maps an online mode to its board side and asks engine::line_rules for the win length; side stays
 * 0 when no case matches.
 */
#include "online/MPUtils.h"

#include "platform/engine/LineRules.h"

namespace online {

std::pair<int, int> MPUtils::GetSizesForGameMode(match::GameMode mode) {
    int side = 0;
    switch (mode) {
    case match::GameMode::MODE_3:
        side = 3;
        break;
    case match::GameMode::MODE_6:
        side = 6;
        break;
    case match::GameMode::MODE_9:
        side = 9;
        break;
    case match::GameMode::MODE_11:
        side = 11;
        break;
    }
    return {side, engine::line_rules::win_length_for(side)};
}

} // namespace online
