/*
 * Signs in to the authentication service and announces the resulting account to listeners.
 * AuthorizeWithGameServices fetches a code and hands it to AuthorizeUser, which passes a
 * successful user to UserAuthorized; a failure at either step is logged and raises no event. The
 * sign-in callbacks capture no controller, so they do not hold a pointer to one that may be gone
 * when the answer arrives.
 */
#include "player/FirebaseController.h"

#include "platform/engine/Log.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"

#include <fmt/format.h>

namespace player {

using engine::Log;
using services::Services;

// Tokens count up from 1 and are not reused after a removal, so a stale token does not remove a
// later listener.
int UserAuthorizedEvent::add(Listener listener) {
    listeners_.emplace_back(next_token_, std::move(listener));
    return next_token_++;
}

void UserAuthorizedEvent::remove(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void UserAuthorizedEvent::raise(const std::string& user_id, const std::string& display_name) const {
    // A listener may add or remove listeners while it runs.
    auto listeners = listeners_;
    // Because this walks the copy, a listener removed during the round is still called in it, and
    // one added waits for the next.
    for (const auto& [token, listener] : listeners) {
        listener(user_id, display_name);
    }
}

void FirebaseController::start() {
    if (!is_instance() || started_) {
        return;
    }
    // Set before the cloud check, so a start that finds no cloud is not tried again by a later
    // call.
    started_ = true;
    if (!Services::cloud_available()) {
        Log::error(fmt::format("Could not resolve all Firebase dependencies: {0}", "Unavailable"));
        return;
    }
    DB = services::DatabaseRef(*Services::database(), "");
    OnFirebaseInitialiazed.raise();
}

void FirebaseController::AuthorizeUser(const std::string& authCode) {
    services::Auth* auth = Services::auth();
    if (!auth) {
        Log::error("SignInWithCredentialAsync encountered an error: no authentication service");
        return;
    }
    auth->sign_in_with_credential(authCode, [](engine::Result<services::AuthUser> user) {
        if (!user) {
            Log::error("SignInWithCredentialAsync encountered an error: " + user.error());
            return;
        }
        Log::info(fmt::format("User signed in successfully: {0} ({1})", user->display_name,
                              user->user_id));
        UserAuthorized(*user);
    });
}

void FirebaseController::AuthorizeWithGameServices() {
    services::GameServices* games = Services::game_services();
    if (!games) {
        Log::error("SignInWithCredentialAsync encountered an error: no game services");
        return;
    }
    games->request_server_auth_code([](engine::Result<std::string> code) {
        if (!code) {
            Log::error("SignInWithCredentialAsync encountered an error: " + code.error());
            return;
        }
        // The code may arrive after the controller is gone, so the instance is looked up again
        // here.
        if (FirebaseController::exists()) {
            FirebaseController::Instance()->AuthorizeUser(*code);
        }
    });
}

void FirebaseController::UserAuthorized(const services::AuthUser& user) {
    OnFirebaseUserAuthorized.raise(user.user_id, user.display_name);
    OnFirebaseUserAuthorized2.raise();
}

} // namespace player
