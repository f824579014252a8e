#include "player/AnonLogInManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "player/FirebaseController.h"
#include "player/PlayerData.h"
#include "player/PlayerManager.h"
#include "player/PlayerSaveData.h"

#include <fmt/format.h>

namespace player {

using engine::Log;

namespace {

std::string describe(const services::AuthUser& user) {
    return "AuthUser(" + user.user_id + (user.anonymous ? ", anonymous)" : ")");
}

// Signs in anonymously and links this device to the account; then `publish` settles the
// record under it.
void sign_in_and_link(bool keep_user, void (*publish)(PlayerManager&, const services::AuthUser&)) {
    services::Auth* auth = services::Services::auth();
    if (!auth) {
        Log::error("SignInAnonymouslyAsync encountered an error: no authentication service");
        PlayerManager::Instance()->StartOffline("no authentication service");
        return;
    }
    auth->sign_in_anonymously([keep_user, publish](engine::Result<services::AuthUser> user) {
        if (!PlayerManager::exists()) {
            return;
        }
        PlayerManager& manager = *PlayerManager::Instance();
        if (!user) {
            Log::error("SignInAnonymouslyAsync encountered an error: " + user.error());
            manager.StartOffline("the anonymous sign-in failed");
            return;
        }
        if (keep_user) {
            AnonLogInManager::newUser = *user;
        }
        Log::info(fmt::format("User signed in successfully: {0} ({1}) task result: {2}",
                              user->display_name, user->user_id, describe(*user)));
        FirebaseController::UserAuthorized(*user);
        DevicesData link = manager.deviceData(*user);
        manager.LinkAccountToDevice(engine::Application::device_unique_identifier(),
                                    link.to_json());
        publish(manager, *user);
    });
}

} // namespace

void AnonLogInManager::StartLogIn() {
    sign_in_and_link(true, [](PlayerManager& manager, const services::AuthUser& user) {
        manager.CreateNewPlayer(engine::Application::device_unique_identifier(), user.user_id, "",
                                "");
    });
}

// The live record is the device's copy (start-up loaded it). It is published under the new
// account with the account's id in it, so that later saves and start-ups find it there.
void AnonLogInManager::PairWithLocal() {
    sign_in_and_link(false, [](PlayerManager& manager, const services::AuthUser& user) {
        PlayerData::UserID = user.user_id;
        PlayerData::add_device(engine::Application::device_unique_identifier());
        manager.SendCreatedPlayer(PlayerSaveData{}.to_json());
    });
}

} // namespace player
