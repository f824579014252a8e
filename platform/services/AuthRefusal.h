#pragma once

#include <cstdint>
#include <string>

namespace services {

// Why the authentication service refused an e-mail sign-up or sign-in, carried in the
// failure's text so that the account panel can tell the player the real reason: the text is
// "CODE: MESSAGE", or "CODE@MS: MESSAGE" when the service says from when (ms since the epoch)
// a new try is taken. A text without a code (a failure of the device itself) reads as `other`.
struct AuthRefusal {
    enum class Reason {
        invalid_email,
        email_in_use,
        weak_password,
        wrong_credentials,
        too_many_tries,
        unreachable,
        other
    };
    Reason reason = Reason::other;
    std::int64_t retry_at_ms = 0;

    // The failure's text for a refusal the service answered with `code` and `message`.
    static std::string text(const std::string& code, const std::string& message,
                            std::int64_t retry_at_ms = 0);
    static AuthRefusal read(const std::string& text);
};

} // namespace services
