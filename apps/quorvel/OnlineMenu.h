#pragma once

namespace app {

// The start-up scene with the online record's keeper in it, so that it hears the account the
// game signs in with.
void build_init_scene_with_online();
// Registers the scenes of online play, and the menu with online play built into it (the online
// button connects and opens the online board-size choice, and follows the remote switch for
// online play). The menu and online play know nothing of each other; this puts them together.
void register_online_scenes();

} // namespace app
