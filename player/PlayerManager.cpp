#include "player/PlayerManager.h"

#include "match/GameConstants.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/services/Services.h"
#include "player/FirebaseDatabaseManager.h"
#include "player/LocalSaveLoadManager.h"
#include "player/PlayerData.h"

#include <fmt/format.h>

namespace player {

using engine::Log;

void PlayerManager::on_enable() {
    if (is_instance() && !initialised_) {
        initialised_ = true;
        Init();
    }
}

void PlayerManager::Init() {
    auto parameters = player::MainGameParametrData::load("MainGameData");
    if (parameters) {
        MainGameData = *parameters;
        if (MainGameData.isUsingLocalSave) {
            LocalSaveLoadManager = &game_object().add_component<player::LocalSaveLoadManager>();
            LocalSaveLoadManager->encrypt = MainGameData.isLocalSaveEncrypt;
            Log::info("Player Local Save Enable");
        } else {
            Log::info("Player local save disabled");
        }
        Log::info(fmt::format("Main Game Data: Local Save: {0}",
                              MainGameData.isUsingLocalSave ? "True" : "False"));
    } else {
        MainGameData.isUsingLocalSave = false;
        Log::error("Main Game Data Scriptable object missing. Please create the new one in "
                   "Resources Folder. Error code: " +
                   parameters.error());
    }
    database_token_ = FirebaseDatabaseManager::databaseEnable.add(
        [this] { CheckIfPlayerExistInFirebaseDevice(); });
    offline_token_ = FirebaseDatabaseManager::handleUserOffline.add([this] { LocalLocalSave(); });
}

void PlayerManager::singleton_destroy() {
    FirebaseDatabaseManager::databaseEnable.remove(database_token_);
    FirebaseDatabaseManager::handleUserOffline.remove(offline_token_);
}

void PlayerManager::LocalLocalSave() {
    if (LocalSaveLoadManager && LocalSaveLoadManager->checkLocalSaveExist()) {
        auto loaded = LocalSaveLoadManager->LoadGameData();
        if (loaded) {
            playerSaveData = *loaded;
            playerCreated.raise();
            return;
        }
        start_from_unreadable_save(loaded.error());
        return;
    }
    Log::info("Offline Mode. Create local player");
    CreateNewPlayer("", "", "", "");
}

// A local copy that cannot be read is never written over: it is moved aside for inspection
// and the game starts with a new player. Should even the move fail, this run keeps no local
// copy at all rather than replace the file.
void PlayerManager::start_from_unreadable_save(const std::string& why) {
    auto aside = LocalSaveLoadManager->KeepBadSaveAside();
    if (aside) {
        Log::error("Local save cannot be read (" + why + "); kept aside as " + aside->string() +
                   ", starting with a new player");
    } else {
        Log::error("Local save cannot be read (" + why + ") nor moved aside (" + aside.error() +
                   "); this run keeps no local save");
        LocalSaveLoadManager->set_enabled(false);
        LocalSaveLoadManager = nullptr;
    }
    Log::info("Offline Mode. Create local player");
    CreateNewPlayer("", "", "", "");
}

// Linking the device to an online account comes with sign-in; until then an online start
// settles the record from the device's own copy, as an offline start does.
void PlayerManager::CheckIfPlayerExistInFirebaseDevice() {
    Log::info("Online Mode. Load local player");
    LocalLocalSave();
}

void PlayerManager::CreateNewPlayer(const std::string& deviceID, const std::string& userID,
                                    const std::string& email, const std::string& customData) {
    const std::string device =
        deviceID.empty() ? engine::Application::device_unique_identifier() : deviceID;
    if (!customData.empty()) {
        Log::info("Player Creation based on current data");
        if (auto read = PlayerSaveData::read(customData); !read) {
            Log::error("Player data to adopt cannot be read: " + read.error());
        }
        PlayerData::UserID = userID;
        PlayerData::UserEmailAdress = email;
        PlayerData::UserEmailPassword = "";
        PlayerData::add_device(device);
        write_local(PlayerSaveData{}.to_json());
    } else {
        Log::info("New Player Creation");
        PlayerData::add_device(device);
        if (!PlayerData::PlayerName || PlayerData::PlayerName->empty()) {
            PlayerData::PlayerName = "Player" + std::to_string(engine::Random::range(0, 99999));
        }
        PlayerData::UserID = userID;
        PlayerData::UserEmailAdress = email;
        PlayerData::UserEmailPassword = "";
    }
    playerCreated.raise();
}

std::string PlayerManager::GetPlayerData(const std::string& customData) const {
    return customData.empty() ? PlayerSaveData{}.to_json() : customData;
}

void PlayerManager::SaveGameData() {
    if (services::Services::online() && services::Services::database()) {
        SavePlayerData();
    }
    if (LocalSaveLoadManager) {
        write_local(PlayerSaveData{}.to_json());
    }
}

void PlayerManager::SavePlayerData() {
    if (!PlayerData::UserID || PlayerData::UserID->empty()) {
        Log::info("User ID is empty. Try fix");
        PlayerData::UserID = DevicesDatas.userID;
    }
    // An empty id would address every player's node at once: nothing is written then.
    if (PlayerData::UserID->empty() ||
        match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT.empty()) {
        return;
    }
    services::DatabaseRef(*services::Services::database(),
                          match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT)
        .child("users")
        .child(*PlayerData::UserID)
        .set_raw_json(PlayerSaveData{}.to_json());
    Log::info("PLAYER DATA SAVED");
}

void PlayerManager::write_local(const std::string& text) {
    if (!LocalSaveLoadManager) {
        return;
    }
    if (auto saved = LocalSaveLoadManager->SaveGameData(text); saved) {
        Log::info("PLAYER DATA SAVED LOCALLY");
    } else {
        Log::error("PLAYER DATA NOT SAVED LOCALLY: " + saved.error());
    }
}

void PlayerManager::OnQuitSave() {
    PlayerData::LastTimeLogOut = time_text_now();
    SaveGameData();
}

void PlayerManager::on_application_quit() {
    if (is_instance()) {
        OnQuitSave();
    }
}

void PlayerManager::BasePlayerCreated() {
    Log::info("Player Created");
    playerCreated.raise();
}

} // namespace player
