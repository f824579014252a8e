#pragma once

#include "server/Clock.h"
#include "server/store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server {

// What a sign-in token stands for.
struct TokenSubject {
    std::string kind;    // "user" (an account) or "games" (a game-services player)
    std::string subject; // the user id or player id
    std::string hash;
};

struct IssuedToken {
    std::string token; // handed to the client once; only its hash is kept
    std::int64_t expires_at_ms = 0;
};

// Sign-in tokens: random, stored only as hashes, valid for a fixed time that each use renews
// once half of it has passed.
class TokenStore {
public:
    // Live tokens kept per account or player; issuing one more drops the oldest.
    static constexpr int max_per_subject = 20;

    TokenStore(Database& db, Clock clock, std::int64_t lifetime_ms);

    // The caller holds the database lock.
    IssuedToken issue(const std::string& kind, const std::string& subject);
    void revoke_hash(const std::string& hash);
    // Looks the token up on a reader connection; takes the lock itself to renew or drop it.
    std::optional<TokenSubject> resolve(Database& reader, const std::string& token);

private:
    Database& db_;
    Clock clock_;
    std::int64_t lifetime_ms_;
};

} // namespace server
