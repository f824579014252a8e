#pragma once

#include <cstdint>

namespace online {

// The mark a seat shows on the online board. The board itself stores actor numbers; the seat
// decides whether they are drawn as circles or crosses. The values travel as integers in the
// "SetButton" call, so they are fixed.
enum class BoardTileFillType : std::int32_t { None = 0, Circle = 1, Cross = 2 };

} // namespace online
