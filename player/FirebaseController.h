#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/services/Auth.h"
#include "platform/services/Database.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace player {

// Listeners told which account the game is signed in with: (user id, display name).
class UserAuthorizedEvent {
public:
    using Listener = std::function<void(const std::string&, const std::string&)>;
    int add(Listener listener);
    void remove(int token);
    void raise(const std::string& user_id, const std::string& display_name) const;
    std::size_t listener_count() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_token_ = 1;
};

// The cloud start of the game-services link: when it starts it checks that the cloud
// services are wired and takes the database root; AuthorizeUser signs in with a one-time
// code that the game services issued to this device's player.
//
// OnFirebaseUserAuthorized is raised for the account the game is signed in with, whichever
// way it signed in (anonymously at start-up, by e-mail, or with a credential), so that what
// keeps per-account data follows the account.
class FirebaseController : public engine::MonoSingleton<FirebaseController> {
public:
    static const char* singleton_name() { return "FirebaseController"; }

    std::optional<services::DatabaseRef> DB;
    static inline engine::Event OnFirebaseInitialiazed;
    static inline UserAuthorizedEvent OnFirebaseUserAuthorized;
    // Kept for listeners that only want to know that some account was authorised.
    static inline engine::Event OnFirebaseUserAuthorized2;

    void start() override;
    // Signs in with a game-services server authorisation code.
    void AuthorizeUser(const std::string& authCode);
    // Asks the game services for a code and signs in with it.
    void AuthorizeWithGameServices();

    // Tells the listeners which account the game is now signed in with.
    static void UserAuthorized(const services::AuthUser& user);

private:
    bool started_ = false;
};

} // namespace player
