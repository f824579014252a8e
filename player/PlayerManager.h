#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/engine/Result.h"
#include "platform/services/Auth.h"
#include "platform/services/Database.h"
#include "player/DevicesData.h"
#include "player/MainGameParametrData.h"
#include "player/PlayerSaveData.h"
#include "player/TimeText.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace player {

class LocalSaveLoadManager;

// Settles the live player record at start-up and raises playerCreated once it is live: offline
// from the local copy (or a new player); online after checking which account the device is
// linked to, reading that account's cloud copy and keeping the later of the two saves. It
// keeps the copies in step afterwards, saves on request and at an orderly quit, and serves the
// sign-in flows. It lives for the whole run (sign-out replaces it with a fresh one).
//
// Start-up always ends in playerCreated: when a cloud step fails (no answer, a refusal, a
// missing or unreadable cloud record) the start falls back to the device's own copy, and the
// cloud is tried again at the next start.
class PlayerManager : public engine::MonoSingleton<PlayerManager> {
public:
    static const char* singleton_name() { return "PlayerManager"; }

    using Done = std::function<void(engine::Result<void>)>;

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
    // publishes it (online) and raises playerCreated. `stored` hears whether the cloud kept it.
    void CreateNewPlayer(const std::string& deviceID, const std::string& userID,
                         const std::string& email, const std::string& customData, Done stored = {});
    std::string GetPlayerData(const std::string& customData) const;
    // Writes `data` as the cloud record of the current user and raises playerCreated.
    void SendCreatedPlayer(const std::string& data, Done stored = {});
    // Reads the cloud record of `userID` and keeps the right copy (the later save).
    void LoadPlayerSave(const std::string& userID);
    // Saves the live record: to the cloud when online, then to the local file.
    void SaveGameData(Done stored = {});
    // The orderly quit: stamps the log-out time and saves.
    void OnQuitSave();
    void BasePlayerCreated();

    DevicesData deviceData(const services::AuthUser& user);
    void LinkAccountToDevice(const std::string& deviceID, const std::string& data,
                             Done stored = {});
    void UnlinkAccountFromDevice(const std::string& deviceID, Done removed = {});
    // Removes the cloud record of the live UserID, or of the account given.
    void ClearAccountWithAnonIDAfterCreateAccount();
    void ClearAccountWithAnonIDAfterCreateAccount(const std::string& userID, Done removed = {});

    // The sign-in of an existing account on this device: the account's cloud copy replaces
    // the local one only once it has been read, so a failed or interrupted sign-in keeps the
    // device's record. `loaded` hears the outcome.
    void SignInLoad(const std::string& userID, Done loaded);

    // The two ways start-up goes on after the database step.
    void LocalLocalSave();
    void CheckIfPlayerExistInFirebaseDevice();
    // A cloud step of start-up failed: start from the device's own copy instead.
    void StartOffline(const std::string& why);
    bool starting_up() const { return starting_up_; }

    void on_enable() override;
    void on_application_quit() override;

protected:
    void singleton_destroy() override;

private:
    struct CloudLoad {
        bool replace_local = false;
        Done loaded;
    };
    void load_cloud(const std::string& userID, CloudLoad how);
    void cloud_loaded(const std::string& userID, engine::Result<services::DataSnapshot> read,
                      CloudLoad how);
    void read_device_link();
    void on_device_link(engine::Result<services::DataSnapshot> read, bool was_signed_in);
    void pair_or_create();
    void link_this_device_to(const services::AuthUser& signed_in);
    void publish_local_as(const std::string& userID);
    void SetCurrentSave();
    void take_cloud_copy();
    void SavePlayerData(Done stored);
    void write_local(const std::string& text);
    bool local_exists();
    void keep_unreadable_aside(const std::string& why);
    void start_from_unreadable_save(const std::string& why);
    void settle();
    // Wraps a callback so that it does nothing once this manager is gone.
    template <class F>
    auto guarded(F f);

    bool initialised_ = false;
    bool starting_up_ = true;
    int database_token_ = 0;
    int offline_token_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace player
