/*
 * Translates a game mode into its board side and win length with a plain switch.
 */
#include "online/MPUtils.h"

namespace online {

std::pair<int, int> MPUtils::GetSizesForGameMode(match::GameMode mode) {
    switch (mode) {
    case match::GameMode::MODE_3:
        return {3, 3};
    case match::GameMode::MODE_6:
        return {6, 5};
    case match::GameMode::MODE_9:
        return {9, 5};
    case match::GameMode::MODE_11:
        return {11, 6};
    }
    // Reached only by an enum value outside the four cases.
    return {0, 0};
}

} // namespace online
