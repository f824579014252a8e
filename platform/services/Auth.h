#pragma once

#include "platform/engine/Result.h"

#include <functional>
#include <optional>
#include <string>

namespace services {

// The account a sign-in produced, as the authentication service reports it.
struct AuthUser {
    std::string user_id;
    std::string display_name;
    std::string email; // empty for anonymous and credential accounts
    bool anonymous = false;
};

// The authentication service: anonymous, e-mail and credential sign-in, and sign-out. Every
// callback runs on the game's main thread; a failure carries the service's own error text.
class Auth {
public:
    using UserCallback = std::function<void(engine::Result<AuthUser>)>;
    using DoneCallback = std::function<void(engine::Result<void>)>;

    virtual ~Auth() = default;
    virtual void sign_in_anonymously(UserCallback done) = 0;
    virtual void create_user_with_email(const std::string& email, const std::string& password,
                                        UserCallback done) = 0;
    virtual void sign_in_with_email(const std::string& email, const std::string& password,
                                    UserCallback done) = 0;
    // Signs in with a one-time code that the game services issued to this device's player.
    virtual void sign_in_with_credential(const std::string& auth_code, UserCallback done) = 0;
    virtual void sign_out(DoneCallback done = {}) = 0;
    // The signed-in user (kept on the device across runs), if any.
    virtual std::optional<AuthUser> current_user() const = 0;
};

} // namespace services
