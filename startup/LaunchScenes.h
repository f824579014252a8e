#pragma once

namespace startup {

// The scenes from the application's start to the menu: the build's first scene ("Launch",
// with its loading bar), the start-up scene "InitScene" and the hand-over scene "Main".
inline constexpr const char* first_scene = "Launch";

void build_launch_scene();
void build_init_scene();
void build_main_scene();
// Registers the three scenes and the build's data asset "MainGameData".
void register_launch_scenes();

} // namespace startup
