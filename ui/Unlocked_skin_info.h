#pragma once

#include "platform/engine/MonoSingleton.h"

#include <vector>

namespace ui {

// Which levels award a skin: entry k of `level` is the 0-based index of the level whose
// completion unlocks skin k + 1. Kept for the whole run.
class Unlocked_skin_info : public engine::MonoSingleton<Unlocked_skin_info> {
public:
    static const char* singleton_name() { return "Unlocked_skin_info"; }

    std::vector<int> level = {4, 14, 29, 44, 59, 79, 99};
    int skin_unlocked_id = 0;

    // A skin is unlocked once "skin_" + its name holds 1; skin 0 always is. An index outside
    // the skin list throws std::out_of_range.
    static bool is_unlocked(int skin_index);
    static void unlock(int skin_index);
};

} // namespace ui
