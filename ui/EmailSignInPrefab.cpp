#include "ui/EmailSignInPrefab.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/AuthRefusal.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "player/AnonLogInManager.h"
#include "player/FirebaseController.h"
#include "player/FirebaseDatabaseManager.h"
#include "player/LocalSaveLoadManager.h"
#include "player/PlayerData.h"
#include "player/PlayerManager.h"
#include "ui/AccountName.h"

#include <ctime>
#include <fmt/format.h>

namespace ui {

using engine::Log;
using player::PlayerData;
using player::PlayerManager;

template <class F>
auto EmailSignInPrefab::guarded(F f) {
    return [alive = std::weak_ptr<int>(alive_), f = std::move(f)](auto&&... args) mutable {
        if (!alive.expired()) {
            f(std::forward<decltype(args)>(args)...);
        }
    };
}

void EmailSignInPrefab::on_enable() {
    UIParent::on_enable();
    LocalSaveLoadManager =
        engine::SceneManager::find_object_of_type<player::LocalSaveLoadManager>();
    deviceID = engine::Application::device_unique_identifier();
    auth = services::Services::auth();
    created_token_ = PlayerManager::playerCreated.add([this] { refresh_account(); });
    refresh_account();
}

// The panel's parts are wired after it is made (and first enabled).
void EmailSignInPrefab::start() {
    refresh_account();
}

void EmailSignInPrefab::on_disable() {
    PlayerManager::playerCreated.remove(created_token_);
}

void EmailSignInPrefab::refresh_account() {
    if (!AccountLabel) {
        return;
    }
    const std::string email = PlayerData::UserEmailAdress.value_or("");
    const std::string name = account_name();
    // Only an e-mail account can be signed out of: a guest has nothing to sign in again with.
    if (LogOutButton) {
        LogOutButton->game_object().set_active(!email.empty());
    }
    AccountLabel->text = !email.empty() ? services::translate("Signed in as ") + email
                         : PlayerData::UserID && !PlayerData::UserID->empty()
                             ? name + services::translate(" (guest account)")
                             : name + services::translate(" (this device only)");
}

std::string EmailSignInPrefab::refusal_message(const std::string& error) {
    using Reason = services::AuthRefusal::Reason;
    services::AuthRefusal refusal = services::AuthRefusal::read(error);
    switch (refusal.reason) {
    case Reason::invalid_email:
        return services::translate("This e-mail address is not valid");
    case Reason::email_in_use:
        return services::translate("This e-mail address is already in use");
    case Reason::weak_password:
        return services::translate("Your password should have minimum 6 characters");
    case Reason::wrong_credentials:
        return services::translate("Wrong e-mail or password");
    case Reason::too_many_tries: {
        std::string at = "--:--";
        if (refusal.retry_at_ms > 0) {
            // Rounded up to the next minute: a try at the time shown is taken.
            std::time_t when = static_cast<std::time_t>((refusal.retry_at_ms + 59999) / 60000 * 60);
            std::tm local{};
            if (localtime_r(&when, &local)) {
                at = fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
            }
        }
        return services::translate("Too many tries - try again at ") + at;
    }
    case Reason::unreachable:
        return services::translate("The server cannot be reached");
    case Reason::other:
        break;
    }
    return services::translate("Something go wrong. Please check internet connection");
}

void EmailSignInPrefab::tell(const std::string& message) {
    if (FeedbackLabel) {
        FeedbackLabel->text = message;
    }
}

// The password is needed for one request only; it is not kept in the panel after it.
void EmailSignInPrefab::forget_password() {
    if (PasswordInput) {
        PasswordInput->set_text("");
    }
}

void EmailSignInPrefab::ButtonsCheck(bool status) {
    for (engine::Button* b : {SignInButton, LogInButton}) {
        if (b) {
            b->interactable = status;
        }
    }
}

// The record as it is now goes to the local file (and the cloud) before any account request,
// so that whatever happens to the request the device keeps it; `then` runs once the save is
// through, told whether the device holds the record.
void EmailSignInPrefab::keep_record_on_device(std::function<void(bool)> then) {
    if (!PlayerManager::exists()) {
        then(false);
        return;
    }
    PlayerManager::Instance()->SaveGameData(guarded([this, then](engine::Result<void>) {
        then(LocalSaveLoadManager && LocalSaveLoadManager->checkLocalSaveExist());
    }));
}

// The guest account's cloud record can only be removed while the game is still signed in to
// that account, that is before the sign-up. It is removed only once the record is in the
// local file: a sign-up that fails puts the cloud record back at once, and a start that finds
// its account without a cloud record publishes the device's copy, so nothing is lost either way.
void EmailSignInPrefab::CreateNewUser() {
    if (!auth || !EmailInput || !PasswordInput) {
        Log::error("CreateUserWithEmailAndPasswordAsync encountered an error: no "
                   "authentication service");
        if (FeedbackLabel) {
            FeedbackLabel->text =
                services::translate("Something go wrong. Please check internet connection");
        }
        return;
    }
    ButtonsCheck(false);
    const std::string previous = PlayerData::UserID.value_or("");
    keep_record_on_device([this, previous](bool kept) {
        if (!kept || previous.empty() || !PlayerManager::exists()) {
            request_sign_up(false);
            return;
        }
        PlayerManager::Instance()->ClearAccountWithAnonIDAfterCreateAccount(
            previous,
            guarded([this](engine::Result<void> removed) { request_sign_up(removed.ok()); }));
    });
}

void EmailSignInPrefab::request_sign_up(bool previous_removed) {
    auth->create_user_with_email(
        EmailInput->text(), PasswordInput->text(),
        guarded([this, previous_removed](engine::Result<services::AuthUser> user) {
            if (!user) {
                Log::error("CreateUserWithEmailAndPasswordAsync encountered an error: " +
                           user.error());
                if (previous_removed && PlayerManager::exists()) {
                    PlayerManager::Instance()->SaveGameData();
                }
                tell(refusal_message(user.error()));
                ButtonsCheck(true);
                return;
            }
            signed_up(*user);
        }));
}

void EmailSignInPrefab::signed_up(const services::AuthUser& user) {
    Log::info(fmt::format("Firebase Email user created successfully: {0} ({1})", user.display_name,
                          user.user_id));
    forget_password();
    player::FirebaseController::UserAuthorized(user);
    if (!PlayerManager::exists()) {
        return;
    }
    PlayerManager& manager = *PlayerManager::Instance();
    std::string stored;
    if (LocalSaveLoadManager) {
        if (auto text = LocalSaveLoadManager->GetLocalSave(); text) {
            stored = *text;
        }
    }
    const std::string device = deviceID;
    const services::AuthUser account = user;
    // The device follows the new account once the record is stored under it.
    manager.CreateNewPlayer(
        device, user.user_id, EmailInput->text(), stored,
        [device, account](engine::Result<void> done) {
            if (!done || !PlayerManager::exists()) {
                Log::error("The new account's record is not in the cloud yet (" +
                           (done ? std::string("no player manager") : done.error()) +
                           "); this device keeps it and publishes it at the next start");
                return;
            }
            PlayerManager& m = *PlayerManager::Instance();
            m.LinkAccountToDevice(device, m.deviceData(account).to_json());
        });
}

void EmailSignInPrefab::LogIn() {
    if (!auth || !EmailInput || !PasswordInput) {
        Log::error("SignInWithEmailAndPasswordAsync encountered an error: no authentication "
                   "service");
        return;
    }
    ButtonsCheck(false);
    keep_record_on_device([this](bool) { request_sign_in(); });
}

void EmailSignInPrefab::request_sign_in() {
    auth->sign_in_with_email(
        EmailInput->text(), PasswordInput->text(),
        guarded([this](engine::Result<services::AuthUser> user) {
            if (!user) {
                Log::error("SignInWithEmailAndPasswordAsync encountered an error: " + user.error());
                tell(refusal_message(user.error()));
                ButtonsCheck(true);
                return;
            }
            signed_in(*user);
        }));
}

void EmailSignInPrefab::signed_in(const services::AuthUser& user) {
    LogInUser = user;
    forget_password();
    Log::info(
        fmt::format("User signed in successfully: {0} ({1})", user.display_name, user.user_id));
    player::FirebaseController::UserAuthorized(user);
    if (!PlayerManager::exists()) {
        return;
    }
    const std::string device = deviceID;
    PlayerManager::Instance()->SignInLoad(
        user.user_id, guarded([this, device, user](engine::Result<void> loaded) {
            if (!loaded) {
                Log::error("The account's record cannot be loaded (" + loaded.error() +
                           "); this device keeps its record");
                ButtonsCheck(true);
                return;
            }
            if (PlayerManager::exists()) {
                PlayerManager& m = *PlayerManager::Instance();
                m.LinkAccountToDevice(device, m.deviceData(user).to_json());
            }
        }));
}

// Sign-out, one step after the other: the record is saved to the cloud (so that signing in
// again finds it as it is now), the device link is removed, the local file goes, the
// authentication service forgets the account, and the game starts over from its first scene
// as a new player. A record the cloud did not take stops it: the device keeps its copy.
void EmailSignInPrefab::LogOut() {
    ButtonsCheck(false);
    if (LogOutButton) {
        LogOutButton->interactable = false;
    }
    sign_out_step(0);
}

void EmailSignInPrefab::sign_out_step(int step) {
    auto next = [this, step] {
        return guarded([this, step](engine::Result<void> done) {
            if (!done && step == 0) {
                Log::error("Sign-out stopped: the record could not be saved to the cloud (" +
                           done.error() + ")");
                if (FeedbackLabel) {
                    FeedbackLabel->text =
                        services::translate("Something go wrong. Please check internet connection");
                }
                ButtonsCheck(true);
                if (LogOutButton) {
                    LogOutButton->interactable = true;
                }
                return;
            }
            sign_out_step(step + 1);
        });
    };
    if (!PlayerManager::exists()) {
        start_over();
        return;
    }
    PlayerManager& manager = *PlayerManager::Instance();
    switch (step) {
    case 0:
        manager.SaveGameData(next());
        return;
    case 1:
        manager.UnlinkAccountFromDevice(deviceID, next());
        return;
    case 2:
        if (LocalSaveLoadManager) {
            if (auto removed = LocalSaveLoadManager->RemoveLocalSave(); !removed) {
                Log::error("The local save could not be removed: " + removed.error());
            }
        }
        if (auth) {
            auth->sign_out(next());
            return;
        }
        sign_out_step(3);
        return;
    default:
        start_over();
    }
}

// The game starts over with a cleared record: the launcher, the player manager and the
// database component go (their start steps run again in the start-up scene), and the first
// scene loads.
void EmailSignInPrefab::start_over() {
    Log::info("Signed out: starting over");
    if (engine::GameObject* launcher = engine::SceneManager::find("QuorvelLauncher")) {
        engine::GameObject::destroy(launcher);
    }
    if (PlayerManager::exists()) {
        engine::GameObject::destroy(&PlayerManager::Instance()->game_object());
    }
    if (player::FirebaseDatabaseManager::exists()) {
        engine::GameObject::destroy(&player::FirebaseDatabaseManager::Instance()->game_object());
    }
    PlayerData::reset();
    PlayerManager::FirebaseUserID.reset();
    PlayerManager::DevicesDatas = {};
    player::AnonLogInManager::newUser.reset();
    engine::SceneManager::load_scene(first_scene);
}

void EmailSignInPrefab::RestoreAccountFromFirebase() {
    if (PlayerManager::exists()) {
        PlayerManager::Instance()->BasePlayerCreated();
    }
}

} // namespace ui
