/*
 * Issues random sign-in tokens and later turns a presented one back into its kind and subject.
 * Rows are found by the token's hash, so the plain token leaves only in the value that issue
 * returns. Lookups run on a reader connection without the lock; renewing a token or deleting an
 * expired one writes through db_ under it.
 */
#include "server/accounts/TokenStore.h"

#include "server/accounts/Secrets.h"

namespace server {

TokenStore::TokenStore(Database& db, Clock clock, std::int64_t lifetime_ms)
    : db_(db), clock_(std::move(clock)), lifetime_ms_(lifetime_ms) {}

IssuedToken TokenStore::issue(const std::string& kind, const std::string& subject) {
    IssuedToken issued{Secrets::random_token(), clock_() + lifetime_ms_};
    db_.prepare("INSERT INTO tokens(hash, kind, subject, expires_at) VALUES(?, ?, ?, ?)")
        .bind_blob(1, Secrets::hash(issued.token))
        .bind(2, kind)
        .bind(3, subject)
        .bind(4, issued.expires_at_ms)
        .run();
    // A subject signed in over and over would otherwise pile up rows without end: keep its
    // newest tokens only (one per device it plausibly uses) and drop the expired ones.
    db_.prepare("DELETE FROM tokens WHERE kind = ? AND subject = ? AND (expires_at <= ? OR hash "
                "NOT IN (SELECT hash FROM tokens WHERE kind = ? AND subject = ? "
                "ORDER BY expires_at DESC, rowid DESC LIMIT ?))")
        .bind(1, kind)
        .bind(2, subject)
        .bind(3, clock_())
        .bind(4, kind)
        .bind(5, subject)
        .bind(6, std::int64_t{max_per_subject})
        .run();
    return issued;
}

std::optional<TokenSubject> TokenStore::resolve(Database& reader, const std::string& token) {
    // The bound comes before hashing, so an oversized text costs neither a hash nor a query.
    if (token.size() > 256) {
        return std::nullopt;
    }
    auto hash = Secrets::hash(token);
    std::int64_t expires_at = 0;
    TokenSubject found;
    {
        // The inner scope ends the reader's statement before the lock is taken for a write below.
        auto lookup = reader.prepare("SELECT kind, subject, expires_at FROM tokens WHERE hash = ?");
        lookup.bind_blob(1, hash);
        if (!lookup.step()) {
            return std::nullopt;
        }
        found = TokenSubject{lookup.text(0), lookup.text(1), hash};
        expires_at = lookup.integer(2);
    }
    std::int64_t now = clock_();
    if (expires_at <= now) {
        auto lock = db_.lock();
        revoke_hash(hash);
        return std::nullopt;
    }
    // With a lifetime of 1000 ms, a token with 600 ms left is answered without a write, and one
    // with 499 ms left is moved to now + 1000. An UPDATE cannot bring back a row deleted since the
    // lookup.
    if (expires_at - now < lifetime_ms_ / 2) {
        auto lock = db_.lock();
        db_.prepare("UPDATE tokens SET expires_at = ? WHERE hash = ?")
            .bind(1, now + lifetime_ms_)
            .bind_blob(2, hash)
            .run();
    }
    return found;
}

void TokenStore::revoke_hash(const std::string& hash) {
    db_.prepare("DELETE FROM tokens WHERE hash = ?").bind_blob(1, hash).run();
}

} // namespace server
