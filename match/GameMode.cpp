/*
 * Turns a quick-game board into its enumerator's name, with MODE_3 for a value outside the four.
 */
#include "match/GameMode.h"

namespace match {

const char* to_string(GameMode mode) {
    switch (mode) {
    case GameMode::MODE_3:
        return "MODE_3";
    case GameMode::MODE_6:
        return "MODE_6";
    case GameMode::MODE_9:
        return "MODE_9";
    case GameMode::MODE_11:
        return "MODE_11";
    }
    return "MODE_3";
}

} // namespace match
