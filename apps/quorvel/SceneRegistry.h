#pragma once

namespace app {

// Registers every scene of the game with the scene manager.
void register_scenes();

} // namespace app
