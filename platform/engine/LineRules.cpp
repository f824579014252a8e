/*
 * Looks up the winning run by board side; sides without a case need a full line.
 */
#include "platform/engine/LineRules.h"

namespace engine::line_rules {

int win_length_for(int side) {
    switch (side) {
    case 6:
    case 9:
        return 5;
    case 11:
        return 6;
    default:
        return side;
    }
}

} // namespace engine::line_rules
