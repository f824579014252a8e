/*
 * Checks operator tokens, counts the wrong ones by address, and issues sessions that need no
 * stored list. admit() hands a wrong token to refuse(), which records it in the counter that
 * locked_until() reads; admit() does not look at the lockout itself, so the caller has to ask
 * first. A session is its issue time and a keyed hash of that time, which session() computes again
 * to check it.
 */
#include "server/operator/OperatorGate.h"

#include "server/ServerLog.h"

#include <charconv>
#include <sodium.h>

namespace server {

OperatorGate::OperatorGate(std::optional<OperatorToken> token, Clock clock,
                           WindowRule failures_per_address)
    : token_(std::move(token)), clock_(std::move(clock)), failures_(failures_per_address) {
    // sodium_init() returns 1 when the library was already started, so only a negative value is a
    // failure. It comes before the first use of the random generator.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
    // Each gate draws its own key, so a session issued before a restart is answered as Forged.
    randombytes_buf(session_key_.data(), session_key_.size());
}

std::optional<std::int64_t> OperatorGate::locked_until(const std::string& address) {
    return failures_.blocked_until(address, clock_());
}

bool OperatorGate::admit(std::string_view presented, const std::string& address,
                         const std::string& route) {
    if (token_ && token_->matches(presented)) {
        return true;
    }
    refuse(address, route);
    return false;
}

void OperatorGate::refuse(const std::string& address, const std::string& route) {
    const auto now = clock_();
    failures_.record(address, now);
    ServerLog::warning("operator-token-refused", {{"address", address}, {"route", route}});
    // Asked right after recording and with the same time, so a lockout in force is logged along
    // with the refusal.
    if (auto until = failures_.blocked_until(address, now)) {
        ServerLog::warning("operator-locked-out",
                           {{"address", address}, {"route", route}, {"until", *until}});
    }
}

std::string OperatorGate::mac_of(std::int64_t issued_ms) const {
    const std::string text = "quorvel dashboard session " + std::to_string(issued_ms);
    std::array<unsigned char, 32> mac{};
    crypto_generichash(mac.data(), mac.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), session_key_.data(), session_key_.size());
    // The 32 bytes become 64 digits and a closing zero byte, hence a buffer of 65; pop_back() then
    // removes the zero.
    std::string hex(mac.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
    hex.pop_back();
    return hex;
}

std::string OperatorGate::issue_session() const {
    const auto now = clock_();
    return std::to_string(now) + "." + mac_of(now);
}

OperatorGate::Session OperatorGate::session(std::string_view value) const {
    auto dot = value.find('.');
    std::int64_t issued = 0;
    // The number has to end exactly at the dot: in "12x.MAC" parsing stops at the x and the value
    // is Forged.
    if (dot == std::string_view::npos ||
        std::from_chars(value.data(), value.data() + dot, issued).ptr != value.data() + dot ||
        !same_secret(value.substr(dot + 1), mac_of(issued))) {
        return Session::Forged;
    }
    const auto now = clock_();
    // An issue time ahead of the clock counts as Expired, and so does an age of exactly
    // `session_ms`.
    return issued <= now && now - issued < session_ms ? Session::Valid : Session::Expired;
}

} // namespace server
