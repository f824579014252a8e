#include "apps/quorvel/SceneRegistry.h"

#include "match/GameScene.h"
#include "nine_board/SpecialScene.h"

namespace app {

void register_scenes() {
    match::register_game_scene();
    nine_board::register_special_scene();
}

} // namespace app
