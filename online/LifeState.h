#pragma once

#include <cstdint>

namespace online {

// Whether the lives countdown runs: none, started from a full length (inRestore), or resumed
// from a stored counter after time passed away from the game (Restored).
enum class LifeState : std::int32_t { none = 0, inRestore = 1, Restored = 2 };

} // namespace online
