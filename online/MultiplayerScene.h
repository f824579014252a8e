#pragma once

namespace online {

// Builds and registers the online match scene, "MultiplayerScene".
void register_multiplayer_scene();

} // namespace online
