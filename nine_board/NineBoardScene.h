#pragma once

namespace nine_board {

// The nine-board match screen "special", built by code.
void build_special_scene();
void register_special_scene();

} // namespace nine_board
