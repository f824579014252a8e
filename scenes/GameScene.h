#pragma once

namespace scenes {

// The single-device match screen "Game", built by code. It puts together the match controller,
// the board view, the skins controller and the popups, so it sits above all of them.
void build_game_scene();
void register_game_scene();

} // namespace scenes
