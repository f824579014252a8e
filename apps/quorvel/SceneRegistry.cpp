#include "apps/quorvel/SceneRegistry.h"

#include "match/GameScene.h"

namespace app {

void register_scenes() {
    match::register_game_scene();
}

} // namespace app
