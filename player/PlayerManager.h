#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/services/Database.h"
#include "player/DevicesData.h"
#include "player/MainGameParametrData.h"
#include "player/PlayerSaveData.h"
#include "player/TimeText.h"

#include <optional>
#include <string>

namespace player {

class LocalSaveLoadManager;

// Settles the live player record at start-up (the local copy, or a new player) and raises
// playerCreated once it is live; afterwards it saves the record when asked and at an orderly
// quit. It lives for the whole run.
class PlayerManager : public engine::MonoSingleton<PlayerManager> {
public:
    static const char* singleton_name() { return "PlayerManager"; }

    static inline engine::Event playerCreated;
    static inline player::MainGameParametrData MainGameData;
    static inline std::optional<std::string> FirebaseUserID;
    static inline DevicesData DevicesDatas;

    std::optional<services::DatabaseRef> dbInstance;
    // Absent when the build keeps no local copy.
    player::LocalSaveLoadManager* LocalSaveLoadManager = nullptr;
    PlayerSaveData playerSaveData;
    std::optional<Instant> FirebaseSaveData;
    std::string FirebaseSaveHolder;

    // The start-up step: build parameters, the local file, and listening to the database step.
    void Init();
    // Adopts `customData` as the record, or completes the live record as a new player; then
    // publishes it.
    void CreateNewPlayer(const std::string& deviceID, const std::string& userID,
                         const std::string& email, const std::string& customData);
    std::string GetPlayerData(const std::string& customData) const;
    // Saves the live record: to the cloud when online, then to the local file.
    void SaveGameData();
    // The orderly quit: stamps the log-out time and saves.
    void OnQuitSave();
    void BasePlayerCreated();

    // The two ways start-up goes on after the database step.
    void LocalLocalSave();
    void CheckIfPlayerExistInFirebaseDevice();

    void on_enable() override;
    void on_application_quit() override;

protected:
    void singleton_destroy() override;

private:
    void SavePlayerData();
    void write_local(const std::string& text);
    void start_from_unreadable_save(const std::string& why);

    bool initialised_ = false;
    int database_token_ = 0;
    int offline_token_ = 0;
};

} // namespace player
