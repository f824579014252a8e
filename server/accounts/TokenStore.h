#pragma once

#include "server/Clock.h"
#include "server/store/SqliteDb.h"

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
    TokenStore(SqliteDb& db, Clock clock, std::int64_t lifetime_ms);

    // The caller holds the database lock.
    IssuedToken issue(const std::string& kind, const std::string& subject);
    std::optional<TokenSubject> resolve(const std::string& token);
    void revoke_hash(const std::string& hash);

private:
    SqliteDb& db_;
    Clock clock_;
    std::int64_t lifetime_ms_;
};

} // namespace server
