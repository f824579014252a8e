/*
 * Points the database at the users of this build type and waits for the player record, whose first
 * announcement moves the game on to the next scene. LoadObjects() is a separate path that runs the
 * configured steps and may open one popup.
 */
#include "startup/MainDataLoader.h"

#include "match/GameConstants.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "player/PlayerManager.h"
#include "player/TimeText.h"
#include "startup/LoadObject.h"

namespace startup {

using match::GameConstants;
using player::build_type_name;
using player::BuildType;

namespace {

const std::string& top_level_node(BuildType type) {
    switch (type) {
    case BuildType::OpenBeta:
        return GameConstants::FIREBASE_OPENTEST_USERS_PATH;
    case BuildType::Production:
        return GameConstants::FIREBASE_PRODUCTION_USERS_PATH;
    case BuildType::Debug:
        break;
    }
    // Debug builds and values outside the listed cases end up here, so an unknown build type works
    // on the debug users and not on the production ones.
    return GameConstants::FIREBASE_DEBUG_USERS_PATH;
}

} // namespace

void MainDataLoader::on_enable() {
    BaseObject::on_enable();
    // This path is shared static state, so it has to be set before other code builds a database
    // path from it.
    GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT =
        top_level_node(MainGameParametrData.BuildType);
    engine::Log::info(std::string("Build type set on ") +
                      build_type_name(MainGameParametrData.BuildType));
    player_created_token_ = player::PlayerManager::playerCreated.add([this] { GoToGame(); });
}

void MainDataLoader::on_disable() {
    player::PlayerManager::playerCreated.remove(player_created_token_);
}

void MainDataLoader::GoToGame() {
    // One hand-over per start-up, however often the record is announced afterwards.
    player::PlayerManager::playerCreated.remove(player_created_token_);
    player::PlayerData::LogTime.push_back(player::time_text_now());
    engine::SceneManager::load_scene_async("Main");
}

void MainDataLoader::LoadObjects() {
    // The steps run in list order, which matters to those that wait for another step's event.
    // Entries must not be null.
    for (LoadObject* step : loadObjects) {
        step->Init();
    }
    services::RemoteConfig* config = services::Services::remote_config();
    if (!config) {
        return;
    }
    // A flag that cannot be read counts as off, so an error opens no popup.
    auto flag = [config](const char* key) {
        auto value = config->get_bool(key);
        return value.ok() && *value;
    };
    // Maintenance takes precedence: with both flags on, only its popup opens.
    if (flag("isMaintenance")) {
        show_popup("MaintenancePopUp");
    } else if (flag("isNewUpdate")) {
        show_popup("NewUpdatePopUp");
    }
}

} // namespace startup
