#pragma once

#include "server/Clock.h"
#include "server/limits/WindowLimit.h"
#include "server/operator/OperatorToken.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Where the operator's token is given (the dashboard, push sends): wrong tokens from one
// address count toward one lockout whichever route they came by, and each refusal and each
// lockout is logged with the address and the route, never the token. It also issues the
// dashboard's session, a MAC over its issue time under a key made at start (kept in memory
// only, so a reader of the database or of the token file cannot forge one), valid for
// `session_ms`.
class OperatorGate {
public:
    static constexpr std::int64_t session_ms = 12LL * 3600 * 1000;

    OperatorGate(std::optional<OperatorToken> token, Clock clock, WindowRule failures_per_address);

    // Whether the server has an operator token at all.
    bool configured() const { return token_.has_value(); }
    // Until when `address` is locked out, if it is.
    std::optional<std::int64_t> locked_until(const std::string& address);
    // Whether `presented` is the operator token; a wrong one is counted and logged.
    bool admit(std::string_view presented, const std::string& address, const std::string& route);
    // Counts and logs a wrong proof other than a token (a forged or stale session).
    void refuse(const std::string& address, const std::string& route);

    enum class Session { Valid, Expired, Forged };
    // A new session value, "ISSUED_MS.MAC".
    std::string issue_session() const;
    // Whether `value` is a session this server issued less than `session_ms` ago.
    Session session(std::string_view value) const;

private:
    std::string mac_of(std::int64_t issued_ms) const;

    std::optional<OperatorToken> token_;
    Clock clock_;
    WindowLimit failures_;
    std::array<unsigned char, 32> session_key_{};
};

} // namespace server
