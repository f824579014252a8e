#pragma once

#include "platform/engine/Random.h"

namespace ui {

// The random stream of the background's decorations. It is apart from the shared generator,
// so that how long a menu with fish and clouds was shown never changes the game's seeded
// sequence (who opens a match, the computer's moves, replays).
inline engine::RandomSource& decor_random() {
    static engine::RandomSource source{0x5eedecu};
    return source;
}

} // namespace ui
