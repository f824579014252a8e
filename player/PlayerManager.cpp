/*
 * Loads the player record at start-up, chooses between the device's copy and the cloud's, and
 * saves the record afterwards. Two events start it: the database becoming available leads through
 * the device link, the sign-in and the cloud record to SetCurrentSave(), while the offline event
 * goes to the local file. These steps share the live PlayerData, and loading either copy
 * overwrites it, so the cloud's copy is also held in members while the two are compared. Start-up
 * is over once settle() runs. Cloud replies arrive in callbacks, and those that use this object
 * are wrapped by guarded().
 */
#include "player/PlayerManager.h"

#include "match/GameConstants.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/services/Auth.h"
#include "platform/services/Services.h"
#include "player/AnonLogInManager.h"
#include "player/CloudNode.h"
#include "player/FirebaseController.h"
#include "player/FirebaseDatabaseManager.h"
#include "player/LocalSaveLoadManager.h"
#include "player/PlayerData.h"

#include <fmt/format.h>

namespace player {

using engine::Log;

namespace {

bool online() {
    return services::Services::online() && services::Services::database();
}

std::string text_or_empty(const std::optional<std::string>& text) {
    return text.value_or("");
}

} // namespace

// Wraps a callback so that it does nothing once singleton_destroy() has reset alive_. The weak_ptr
// is tested when the reply arrives, before f can touch its captured this. A dropped reply also
// drops any Done held inside f, so a caller must not count on hearing back after destruction. The
// lambda is mutable because f may move its captures out, as the one in load_cloud() does.
template <class F>
auto PlayerManager::guarded(F f) {
    return [alive = std::weak_ptr<int>(alive_), f = std::move(f)](auto&&... args) mutable {
        if (!alive.expired()) {
            f(std::forward<decltype(args)>(args)...);
        }
    };
}

void PlayerManager::on_enable() {
    // The flag keeps a second enable from adding another save component and registering the two
    // event handlers twice.
    if (is_instance() && !initialised_) {
        initialised_ = true;
        Init();
    }
}

// Sets up the optional local copy and then waits for the online or offline event; no record is
// loaded here. Without the parameters asset no save component is added, so the run works with the
// cloud alone.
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
    // Both handlers capture this directly, so the tokens must be kept for singleton_destroy() to
    // remove them.
    database_token_ = FirebaseDatabaseManager::databaseEnable.add(
        [this] { CheckIfPlayerExistInFirebaseDevice(); });
    offline_token_ = FirebaseDatabaseManager::handleUserOffline.add([this] { LocalLocalSave(); });
}

void PlayerManager::singleton_destroy() {
    FirebaseDatabaseManager::databaseEnable.remove(database_token_);
    FirebaseDatabaseManager::handleUserOffline.remove(offline_token_);
    // Cloud requests still under way cannot be unregistered like the handlers above; this makes
    // their guarded callbacks do nothing.
    alive_.reset();
}

// Clears the flag before raising the event, so that a listener already sees start-up as finished
// and a later StartOffline() has no effect. It can run again after start-up, since SignInLoad()
// also ends here, so playerCreated listeners may be called more than once.
void PlayerManager::settle() {
    starting_up_ = false;
    playerCreated.raise();
}

// False as well when local saving is off or was given up for this run, so callers may use the
// LocalSaveLoadManager pointer after a true result without testing it.
bool PlayerManager::local_exists() {
    return LocalSaveLoadManager && LocalSaveLoadManager->checkLocalSaveExist();
}

// ---- Offline start -------------------------------------------------------------------------

void PlayerManager::LocalLocalSave() {
    if (local_exists()) {
        auto loaded = LocalSaveLoadManager->LoadGameData();
        if (loaded) {
            playerSaveData = *loaded;
            settle();
            return;
        }
        start_from_unreadable_save(loaded.error());
        return;
    }
    Log::info("Offline Mode. Create local player");
    // The empty id marks a player without an account; the empty customData selects the branch of
    // CreateNewPlayer() that builds on the live record.
    CreateNewPlayer("", "", "", "");
}

void PlayerManager::StartOffline(const std::string& why) {
    // Cloud loads also fail after start-up, for example in SignInLoad(). Reloading the local file
    // then would throw away the progress in the live record, so the fallback is limited to
    // start-up.
    if (!starting_up_) {
        return;
    }
    Log::warning("Cloud start failed (" + why +
                 "); starting from this device, the cloud is tried again at the next start");
    LocalLocalSave();
}

// A local copy that cannot be read is never written over: it is moved aside for inspection.
// Should even the move fail, this run keeps no local copy at all rather than replace the file.
void PlayerManager::keep_unreadable_aside(const std::string& why) {
    auto aside = LocalSaveLoadManager->KeepBadSaveAside();
    if (aside) {
        Log::error("Local save cannot be read (" + why + "); kept aside as " + aside->string() +
                   ", starting with a new player");
    } else {
        Log::error("Local save cannot be read (" + why + ") nor moved aside (" + aside.error() +
                   "); this run keeps no local save");
        LocalSaveLoadManager->set_enabled(false);
        // The pointer is what local_exists(), write_local() and SaveGameData() test, so clearing
        // it is what stops later reads and writes of the file. Disabling the component alone would
        // not.
        LocalSaveLoadManager = nullptr;
    }
}

void PlayerManager::start_from_unreadable_save(const std::string& why) {
    keep_unreadable_aside(why);
    Log::info("Offline Mode. Create local player");
    CreateNewPlayer("", "", "", "");
}

// ---- Online start --------------------------------------------------------------------------

void PlayerManager::CheckIfPlayerExistInFirebaseDevice() {
    Log::info("Online Mode. Load local player");
    // The local copy becomes live before the cloud is asked, so that later steps such as
    // publish_local_as() find its fields in PlayerData. An unreadable copy does not stop the
    // online start: once aside it counts as absent, and the cloud record can take its place.
    if (local_exists()) {
        if (auto loaded = LocalSaveLoadManager->LoadGameData(); !loaded) {
            keep_unreadable_aside(loaded.error());
        }
    }
    read_device_link();
}

void PlayerManager::read_device_link() {
    const std::string device = engine::Application::device_unique_identifier();
    Log::info(fmt::format("Check is device {0} exist in database with user {1}",
                          shown_device_id(device), text_or_empty(PlayerData::UserID)));
    auto link = cloud_node("devices", device);
    if (!link) {
        StartOffline("this device has no usable identifier or no cloud database");
        return;
    }
    dbInstance = services::DatabaseRef(*services::Services::database(),
                                       match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT);
    auto* auth = services::Services::auth();
    // Noted before the request goes out, because the reply itself may end the session.
    // on_device_link() compares this with the state it finds then.
    const bool signed_in = auth && auth->current_user();
    link->child("userID").get(
        guarded([this, signed_in](engine::Result<services::DataSnapshot> read) {
            on_device_link(std::move(read), signed_in);
        }));
}

// Sorts the reply into four cases: no link but signed in links the device, no link and signed out
// pairs or creates, a link without a sign-in also pairs or creates, and a link with a sign-in
// loads the account. Where link and sign-in name different accounts, the sign-in wins.
void PlayerManager::on_device_link(engine::Result<services::DataSnapshot> read,
                                   bool was_signed_in) {
    auto* auth = services::Services::auth();
    if (!read && was_signed_in && auth && !auth->current_user()) {
        // The server no longer knows the sign-in (the session ended on its answer; a server
        // that started over on a new database knows none): the link is read signed out.
        Log::warning("The sign-in kept on this device is no longer valid");
        // The repeated read finds no current user and so passes false for was_signed_in. If it
        // fails too, the code goes on to StartOffline() instead of retrying without end.
        read_device_link();
        return;
    }
    if (!read) {
        StartOffline("the device link cannot be read: " + read.error());
        return;
    }
    // The order of the tests matters: the value is used only when the node exists, and taken as
    // text only when it is a string. A number or an empty string counts as no link.
    const bool exists =
        read->exists() && read->value->is_string() && !read->value->get<std::string>().empty();
    Log::info(fmt::format("Player Data: {0} ", exists ? "True" : "False"));
    // Asked again rather than taken from was_signed_in, since the session may have changed while
    // the request was under way.
    auto signed_in = auth ? auth->current_user() : std::nullopt;
    if (!exists) {
        if (signed_in) {
            link_this_device_to(*signed_in);
        } else {
            pair_or_create();
        }
        return;
    }
    std::string user = read->value->get<std::string>();
    if (!signed_in) {
        // The link is readable by anyone, but the account's record only by the account: with
        // the sign-in lost (expired, or signed out elsewhere) the device starts a new account
        // from its own copy instead of failing at every start.
        Log::warning("This device is linked to " + user + " but no longer signed in to it");
        pair_or_create();
        return;
    }
    if (signed_in->user_id != user) {
        // A sign-in or sign-up that was cut off before it re-linked the device: the account
        // the device is signed in to is the one the player chose.
        Log::warning(fmt::format("Device link names {0}, but this device is signed in as {1}; "
                                 "following the sign-in",
                                 user, signed_in->user_id));
        user = signed_in->user_id;
        // No callback is passed, so the load below does not wait for the new link. Should storing
        // it fail, the failure is logged and the same mismatch is handled again at the next start.
        LinkAccountToDevice(engine::Application::device_unique_identifier(),
                            DevicesData{user}.to_json());
    }
    FirebaseController::UserAuthorized(*signed_in);
    Log::info("Load online account");
    LoadPlayerSave(user);
}

// Signed in, yet no link for this device id: the id is new (its file was lost or damaged) or
// its link was never stored. The sign-in is the player's account: the new id is linked to it.
// Only when the server no longer knows the sign-in (the session ends on that answer) does the
// device start over as one without an account.
void PlayerManager::link_this_device_to(const services::AuthUser& signed_in) {
    Log::warning("This device is signed in to an account but not linked to it; linking it");
    // Here the load waits for the answer, because the answer also shows whether the sign-in still
    // holds. A refusal with the session intact leads to an offline start and leaves the account
    // alone; only a lost session leads to pair_or_create().
    LinkAccountToDevice(
        engine::Application::device_unique_identifier(), DevicesData{signed_in.user_id}.to_json(),
        guarded([this, signed_in](engine::Result<void> linked) {
            if (linked) {
                FirebaseController::UserAuthorized(signed_in);
                Log::info("Load online account");
                LoadPlayerSave(signed_in.user_id);
                return;
            }
            auto* auth = services::Services::auth();
            if (!auth || !auth->current_user()) {
                Log::warning("The sign-in kept on this device is no longer valid");
                pair_or_create();
                return;
            }
            StartOffline("this device cannot be linked to its account: " + linked.error());
        }));
}

// The local file alone decides: a device with a saved record has it paired with an account, and
// one without starts a new log-in. An unreadable file was already moved aside or given up, so it
// takes the second path.
void PlayerManager::pair_or_create() {
    if (local_exists()) {
        Log::info("Local save exits: True");
        Log::info("Local save detected, but online don't exits. Created it");
        AnonLogInManager::PairWithLocal();
        return;
    }
    Log::info("Create new online account");
    AnonLogInManager::StartLogIn();
}

// ---- Cloud load and the choice of copy -----------------------------------------------------

void PlayerManager::LoadPlayerSave(const std::string& userID) {
    load_cloud(userID, {});
}

void PlayerManager::SignInLoad(const std::string& userID, Done loaded) {
    // The true is replace_local: the cloud record of the account just signed in to overwrites the
    // device's copy before SetCurrentSave() compares the two. LoadPlayerSave() leaves it unset, so
    // there an existing local copy can still win.
    load_cloud(userID, CloudLoad{true, std::move(loaded)});
}

void PlayerManager::load_cloud(const std::string& userID, CloudLoad how) {
    Log::info(fmt::format("Load firebase player with ID {0}", userID));
    auto node = cloud_node("users", userID);
    if (!node) {
        Log::info("Load firebase player failed");
        // A failure is reported twice on purpose: the callback tells whoever asked for the
        // sign-in, and StartOffline() gets a pending start-up going. After start-up the second
        // does nothing.
        if (how.loaded) {
            how.loaded(engine::Error{"no cloud record can be addressed for this account"});
        }
        StartOffline("no cloud record can be addressed for the linked account");
        return;
    }
    node->get(guarded(
        [this, userID, how = std::move(how)](engine::Result<services::DataSnapshot> read) mutable {
            cloud_loaded(userID, std::move(read), std::move(how));
        }));
}

// Applies a valid cloud record to PlayerData, keeps a snapshot of it and leaves the choice of copy
// to SetCurrentSave(). A failed read, an absent record or a malformed one leaves through fail() or
// publish_local_as() before anything is applied.
void PlayerManager::cloud_loaded(const std::string& userID,
                                 engine::Result<services::DataSnapshot> read, CloudLoad how) {
    auto fail = [&](const std::string& why) {
        Log::info("Load firebase player failed");
        if (how.loaded) {
            how.loaded(engine::Error{why});
        }
        StartOffline(why);
    };
    if (!read) {
        fail("the cloud record cannot be read: " + read.error());
        return;
    }
    if (!read->exists()) {
        // At start-up the device is signed in to this account but its record never reached
        // the cloud (a first publish or a sign-up that was cut off): the device's copy goes
        // up under the account now. A sign-in to an account without a record keeps the
        // device's copy as it is.
        if (starting_up_ && !how.replace_local) {
            publish_local_as(userID);
            return;
        }
        fail("the account has no cloud record");
        return;
    }
    // Checked as a whole before anything is applied, so a malformed cloud record changes
    // nothing on the device.
    if (auto applied = PlayerSaveData::read(read->raw_json()); !applied) {
        fail("the cloud record is not a valid record: " + applied.error());
        return;
    }
    PlayerData::UserEmailPassword = "";
    // These three members must be filled now, while PlayerData still holds the cloud record.
    // SetCurrentSave() soon loads the local file over it, and then the cloud's time, id and text
    // exist only here. An absent or unreadable time is kept as nullopt, which ranks as oldest.
    FirebaseSaveData =
        PlayerData::LastTimeLogOut ? parse_time_text(*PlayerData::LastTimeLogOut) : std::nullopt;
    FirebaseUserID = PlayerData::UserID;
    FirebaseSaveHolder = PlayerSaveData{}.to_json();
    Log::info("Loaded Firebase player data for player : " + text_or_empty(PlayerData::PlayerName));
    Log::info("Account Restored");
    // After this write both copies carry the same id and save time. SetCurrentSave() needs a
    // strictly later local time to prefer the file, so the cloud record stays in force.
    if (how.replace_local || !local_exists()) {
        Log::info("Local save dont exist. Create new from firebase");
        write_local(FirebaseSaveHolder);
    }
    Log::info("Online save time " + text_or_empty(PlayerData::LastTimeLogOut));
    // Called while the live record is still the cloud's, and before settle() raises playerCreated.
    if (how.loaded) {
        how.loaded({});
    }
    SetCurrentSave();
}

void PlayerManager::publish_local_as(const std::string& userID) {
    Log::info("The account " + userID + " has no cloud record yet: publishing this device's copy");
    const std::string device = engine::Application::device_unique_identifier();
    if (local_exists()) {
        auto text = LocalSaveLoadManager->GetLocalSave();
        // If the file cannot be read the text is empty, and CreateNewPlayer() then builds the
        // record from the live data instead of adopting the file's.
        CreateNewPlayer(device, userID, text_or_empty(PlayerData::UserEmailAdress),
                        text ? *text : std::string{});
    } else {
        CreateNewPlayer(device, userID, "", "");
    }
}

// Chooses the copy the game goes on with. Different ids mean different accounts, and the cloud
// wins unless its record has no id; with equal ids the strictly later save time wins. Each path
// ends in settle(), either directly or through SendCreatedPlayer().
void PlayerManager::SetCurrentSave() {
    if (!local_exists()) {
        settle();
        return;
    }
    // This loads the file, so from here on PlayerData holds the local record. A path that settles
    // on the cloud must call take_cloud_copy() to bring the other one back.
    auto local_id = LocalSaveLoadManager->GetLocalUserID();
    if (!local_id) {
        // The file is unreadable: it goes aside and the cloud copy takes its place.
        keep_unreadable_aside(local_id.error());
        take_cloud_copy();
        settle();
        return;
    }
    // The ids are compared as optionals, so an absent id differs from an empty one. A file saved
    // offline with the id "" against a cloud id "u1" ends with the cloud copy.
    if (*local_id != FirebaseUserID) {
        Log::info(fmt::format(
            "One of the account has error/don't exist/has conflict. Firebase User ID {0} ",
            text_or_empty(FirebaseUserID)));
        if (!FirebaseUserID || FirebaseUserID->empty()) {
            Log::info("Account Conflict - get local save");
            // The live record is the local one at this point, so this sends the device's data to
            // the cloud. SendCreatedPlayer() settles by itself, hence the plain return.
            SendCreatedPlayer(PlayerSaveData{}.to_json());
            return;
        }
        Log::info("Account Conflict - get firebase save");
        take_cloud_copy();
        settle();
        return;
    }
    auto local_time = LocalSaveLoadManager->GetLocalSaveTime();
    // A copy without a save time counts as older than any dated one.
    const bool local_later = local_time && local_time->has_value() &&
                             (!FirebaseSaveData || **local_time > *FirebaseSaveData);
    // With a local time of 10:05 and a cloud time of 10:00 the file wins and is sent up by
    // SaveGameData(). With both at 10:00, or with a local time that is absent or cannot be parsed,
    // the cloud wins.
    if (local_later) {
        Log::info("Local save has priority");
        if (auto loaded = LocalSaveLoadManager->LoadGameData(); loaded) {
            playerSaveData = *loaded;
        }
        SaveGameData();
    } else {
        Log::info("Firebase save has priority");
        take_cloud_copy();
    }
    settle();
}

// Puts the snapshot into both the file and PlayerData. Writing the file alone would leave the
// local record live, and the next save would put it back. The result of the read is ignored
// because the text was produced by to_json() from a record already accepted.
void PlayerManager::take_cloud_copy() {
    write_local(FirebaseSaveHolder);
    (void)PlayerSaveData::read(FirebaseSaveHolder);
}

// ---- Creating and publishing ---------------------------------------------------------------

void PlayerManager::CreateNewPlayer(const std::string& deviceID, const std::string& userID,
                                    const std::string& email, const std::string& customData,
                                    Done stored) {
    const std::string device =
        deviceID.empty() ? engine::Application::device_unique_identifier() : deviceID;
    std::string record;
    // With customData an existing record is adopted for a new owner: its own id and address are
    // replaced by the arguments after the read, so a record with the id "a1" passed with userID
    // "b2" is stored as "b2". Setting them before the read would let the old values return.
    if (!customData.empty()) {
        Log::info("Player Creation based on current data");
        if (auto read = PlayerSaveData::read(customData); !read) {
            Log::error("Player data to adopt cannot be read: " + read.error());
        }
        PlayerData::UserID = userID;
        PlayerData::UserEmailAdress = email;
        PlayerData::UserEmailPassword = "";
        PlayerData::add_device(device);
        record = PlayerSaveData{}.to_json();
        write_local(record);
    } else {
        Log::info("New Player Creation");
        PlayerData::add_device(device);
        // A name already in the live record is kept; only an absent or empty one gets a random
        // name such as "Player4821". The counters are not reset either, so the new account carries
        // on from the live values.
        if (!PlayerData::PlayerName || PlayerData::PlayerName->empty()) {
            PlayerData::PlayerName = "Player" + std::to_string(engine::Random::range(0, 99999));
        }
        PlayerData::UserID = userID;
        PlayerData::UserEmailAdress = email;
        PlayerData::UserEmailPassword = "";
        record = PlayerSaveData{}.to_json();
    }
    if (online()) {
        // SendCreatedPlayer() calls settle() itself, so falling through here would raise
        // playerCreated twice.
        SendCreatedPlayer(record, std::move(stored));
        return;
    }
    if (stored) {
        stored(engine::Error{"offline: the record is kept on this device"});
    }
    settle();
}

std::string PlayerManager::GetPlayerData(const std::string& customData) const {
    return customData.empty() ? PlayerSaveData{}.to_json() : customData;
}

// Looks for the account id in the live record, then in the local file, then in the last device
// link. The record goes up as the text given in data, so the load done by GetLocalUserID() does
// not alter what is sent. The method settles without waiting for the server, so stored may be
// called after playerCreated.
void PlayerManager::SendCreatedPlayer(const std::string& data, Done stored) {
    std::string id = text_or_empty(PlayerData::UserID);
    if (id.empty()) {
        Log::info("User ID is empty. Try check local.");
        if (local_exists()) {
            if (auto local = LocalSaveLoadManager->GetLocalUserID(); local) {
                id = text_or_empty(*local);
            }
        }
    }
    if (id.empty()) {
        Log::info("User ID is empty. Try check Device Data.");
        id = DevicesDatas.userID;
    }
    if (auto node = cloud_node("users", id)) {
        // Guarded because a refusal calls write_local() on this object. data is captured by value,
        // since the reply can come after the caller's string is gone.
        node->set_raw_json(data, guarded([this, data, stored](engine::Result<void> done) {
                               if (!done) {
                                   // The server refused the record (too large, malformed, not this
                                   // account's): it stays on the device, and the next save tries
                                   // the cloud again.
                                   Log::error("Player record not stored in the cloud: " +
                                              done.error() + "; it is kept on this device");
                                   write_local(data);
                               }
                               if (stored) {
                                   stored(done);
                               }
                           }));
    } else if (stored) {
        stored(engine::Error{"no account to store the record under"});
    }
    Log::info(fmt::format("Send user with ID {0}", text_or_empty(PlayerData::UserID)));
    settle();
}

// ---- Saving --------------------------------------------------------------------------------

void PlayerManager::SaveGameData(Done stored) {
    // The cloud goes first because SavePlayerData() may fill in a missing UserID; the JSON for the
    // file is made afterwards and so contains it. Neither save depends on the other's success, and
    // stored reports the cloud's result only.
    if (online()) {
        SavePlayerData(std::move(stored));
    } else if (stored) {
        stored(engine::Error{"offline"});
    }
    if (LocalSaveLoadManager) {
        write_local(PlayerSaveData{}.to_json());
    }
}

void PlayerManager::SavePlayerData(Done stored) {
    if (!PlayerData::UserID || PlayerData::UserID->empty()) {
        Log::info("User ID is empty. Try fix");
        // Also ensures that the optional holds a value, which the dereference below relies on. It
        // may still be empty text when no link is known.
        PlayerData::UserID = DevicesDatas.userID;
    }
    auto node = cloud_node("users", *PlayerData::UserID);
    if (!node) {
        if (stored) {
            stored(engine::Error{"no account to save the record under"});
        }
        return;
    }
    // Not wrapped by guarded(): it captures only stored and nothing of this object, so the result
    // is still reported if the reply comes after the manager is destroyed.
    node->set_raw_json(PlayerSaveData{}.to_json(), [stored](engine::Result<void> done) {
        if (!done) {
            Log::error("Player record not stored in the cloud: " + done.error() +
                       "; it is kept on this device");
        }
        if (stored) {
            stored(done);
        }
    });
    Log::info("PLAYER DATA SAVED");
}

// Does nothing when no local copy is kept. A failed write is logged and not returned, so callers
// carry on with the live record.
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
    // Must come before the save so that the new time is part of both copies; it is the time
    // SetCurrentSave() compares at the next start. SaveGameData() on its own leaves the earlier
    // time in place.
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
    settle();
}

// ---- Device links --------------------------------------------------------------------------

DevicesData PlayerManager::deviceData(const services::AuthUser& user) {
    // Remembered as well as returned, because SendCreatedPlayer() and SavePlayerData() fall back
    // on this id when the live record has none.
    DevicesDatas = DevicesData{user.user_id};
    return DevicesDatas;
}

void PlayerManager::LinkAccountToDevice(const std::string& deviceID, const std::string& data,
                                        Done stored) {
    Log::info(fmt::format("Link account {0} to device {1}", data, shown_device_id(deviceID)));
    // Parsed before sending, so text that is not a device link never reaches the database. In that
    // case, or with no usable node, stored is called before this method returns.
    auto link = DevicesData::from_json(data);
    auto node = cloud_node("devices", deviceID);
    if (!link || !node) {
        const std::string why = !link ? link.error() : "no usable device identifier";
        Log::info("Link device with user failed: " + why);
        if (stored) {
            stored(engine::Error{why});
        }
        return;
    }
    // Set without waiting for the server, so the id serves as a fallback at once and stays in
    // place even if the link is refused.
    DevicesDatas = *link;
    node->set_raw_json(data, [stored](engine::Result<void> done) {
        if (!done) {
            Log::info("Link device with user failed: " + done.error());
        }
        if (stored) {
            stored(done);
        }
    });
}

// Removes only the cloud's link; the id remembered in DevicesDatas stays as it is.
void PlayerManager::UnlinkAccountFromDevice(const std::string& deviceID, Done removed) {
    auto node = cloud_node("devices", deviceID);
    if (!node) {
        if (removed) {
            removed(engine::Error{"no usable device identifier"});
        }
        return;
    }
    node->remove(std::move(removed));
}

void PlayerManager::ClearAccountWithAnonIDAfterCreateAccount() {
    // Uses the id that is live at the moment of the call. Once PlayerData holds the new account's
    // id, the previous one has to be passed to the other overload.
    ClearAccountWithAnonIDAfterCreateAccount(text_or_empty(PlayerData::UserID));
}

void PlayerManager::ClearAccountWithAnonIDAfterCreateAccount(const std::string& userID,
                                                             Done removed) {
    auto node = cloud_node("users", userID);
    if (!node) {
        if (removed) {
            removed(engine::Error{"no account record to remove"});
        }
        return;
    }
    // Captures the id by value and nothing of this object, so it needs no guard. A failed removal
    // is only a warning: the old record stays in the cloud and the current account is not
    // affected.
    node->remove([userID, removed](engine::Result<void> done) {
        if (!done) {
            Log::warning("The record of the previous account " + userID +
                         " stays in the cloud: " + done.error());
        }
        if (removed) {
            removed(done);
        }
    });
}

} // namespace player
