#pragma once

#include "platform/services/Auth.h"

#include <optional>

namespace player {

// The two anonymous sign-ins of start-up, made without asking the player anything: a new
// account for a device with no record at all, or an account for the record the device already
// holds. Either links the device to the account and publishes the record; a failed sign-in
// starts the game from the device's own copy.
class AnonLogInManager {
public:
    // The user of the last StartLogIn.
    static inline std::optional<services::AuthUser> newUser;

    static void StartLogIn();
    static void PairWithLocal();
};

} // namespace player
