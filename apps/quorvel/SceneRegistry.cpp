#include "apps/quorvel/SceneRegistry.h"

#include "ads/AdMob_Engine.h"
#include "apps/quorvel/OnlineMenu.h"
#include "match/PauseMenager.h"
#include "nine_board/NineBoardScene.h"
#include "player/PlayerData.h"
#include "scenes/GameScene.h"
#include "services/Play_Game_Services.h"
#include "startup/InitialiazeFirebase.h"
#include "startup/LaunchScenes.h"
#include "ui/MenuScene.h"
#include "ui/Menu_Engine.h"

namespace app {

void register_scenes() {
    scenes::register_game_scene();
    nine_board::register_special_scene();
    startup::register_launch_scenes();
    ui::register_menu_scene();
    // The advertising controller sits below start-up and the match: it is told here which
    // notification brings the remote values and which guard keeps an advertisement from
    // counting as a pause.
    ads::AdMob_Engine::remote_enabled = &startup::InitialiazeFirebase::remoteEnable;
    ads::AdMob_Engine::pause_guard = &match::PauseMenager::IsBlocked;
    // The game services likewise: the pause guard, the menu's notice that the name and picture
    // are ready, and the player record's name for a new game-services player.
    using game_services::Play_Game_Services;
    Play_Game_Services::pause_guard = &match::PauseMenager::IsBlocked;
    Play_Game_Services::icon_ready = &ui::Menu_Engine::OnGooglePlayIconDownloadComplete;
    Play_Game_Services::preferred_name = [] { return player::PlayerData::PlayerName.value_or(""); };
    // The menu again, with online play put in.
    register_online_scenes();
}

} // namespace app
