#pragma once

#include "platform/services/Auth.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace net {

// The signed-in account of this device and its token, kept in a file of the data folder
// (written atomically, readable by the user only) so that a signed-in player stays signed in
// across runs. Shared by the authentication and database clients; safe from any thread.
class AuthSession {
public:
    // An unreadable session file is moved aside and the device starts signed out.
    explicit AuthSession(std::filesystem::path file);

    std::string token() const;
    std::optional<services::AuthUser> user() const;
    engine::Result<void> set(services::AuthUser user, std::string token);
    engine::Result<void> clear();

private:
    engine::Result<void> save() const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::optional<services::AuthUser> user_;
    std::string token_;
};

} // namespace net
