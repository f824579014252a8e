#include "apps/quorvel/SceneRegistry.h"

#include "nine_board/NineBoardScene.h"
#include "scenes/GameScene.h"
#include "startup/LaunchScenes.h"
#include "ui/MenuScene.h"

namespace app {

void register_scenes() {
    scenes::register_game_scene();
    nine_board::register_special_scene();
    startup::register_launch_scenes();
    ui::register_menu_scene();
}

} // namespace app
