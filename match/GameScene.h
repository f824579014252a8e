#pragma once

namespace match {

// The single-device match screen "Game", built by code.
void build_game_scene();
void register_game_scene();

} // namespace match
