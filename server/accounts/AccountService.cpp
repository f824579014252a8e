#include "server/accounts/AccountService.h"

#include "platform/engine/PrintableText.h"
#include "server/ServerLog.h"
#include "server/http/ApiError.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts and
// A9 does not, giving 1, so accented letters do not make a password look longer.
std::size_t utf8_length(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A deliberately plain check: one "@" with text on both sides, a dot in the domain, no spaces
// or control characters. Whether the mailbox exists is not the server's to know.
std::string checked_email(std::string email) {
    std::transform(email.begin(), email.end(), email.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto at = email.find('@');
    bool plain = std::none_of(email.begin(), email.end(),
                              [](unsigned char c) { return c <= ' ' || c == 0x7F; });
    if (!plain || at == std::string::npos || at == 0 ||
        email.find('@', at + 1) != std::string::npos || email.find('.', at) == std::string::npos ||
        email.back() == '.') {
        throw ApiError(400, "invalid-email", "The email address is badly formatted.");
    }
    return email;
}

// Shared by the unknown-address and wrong-password cases, so the answer does not tell which
// e-mails have accounts.
ApiError invalid_credentials() {
    return ApiError(401, "invalid-credentials", "The email address or password is wrong.");
}

} // namespace

AccountService::AccountService(Database& db, TokenStore& tokens, const PasswordHasher& hasher,
                               CredentialRedeemer redeem, Clock clock, const AbuseLimits& limits)
    : db_(db), tokens_(tokens), hasher_(hasher), redeem_(std::move(redeem)),
      clock_(std::move(clock)), failures_per_account_(limits.failed_sign_ins_per_account),
      failures_per_address_(limits.failed_sign_ins_per_address),
      accounts_per_address_(limits.accounts_per_address) {}

// Only asks whether a block is running; failures are recorded by count_failure(). Either the
// account or the address being blocked is enough to refuse.
void AccountService::refuse_while_throttled(const std::string& email, const std::string& address) {
    auto now = clock_();
    for (auto until : {failures_per_account_.blocked_until(email, now),
                       failures_per_address_.blocked_until(address, now)}) {
        if (until) {
            throw throttled("too many failed sign-ins", *until);
        }
    }
}

// A free hashing slot, or a refusal that asks to come back in a second.
PasswordHasher::Slot AccountService::hashing_slot() {
    auto slot = hasher_.try_reserve();
    if (!slot) {
        throw throttled("too many sign-ins at once", clock_() + 1000);
    }
    // Moving empties the slot left in the optional, so its destructor gives nothing back and the
    // caller's copy alone frees the place.
    return std::move(*slot);
}

void AccountService::count_failure(const std::string& email, const std::string& address) {
    auto now = clock_();
    failures_per_account_.record(email, now);
    failures_per_address_.record(address, now);
    ServerLog::write(LogSeverity::Debug, "sign-in-failed", {{"address", address}});
}

void AccountService::count_new_account(const std::string& address) {
    // admit() yields a time only when it refuses, and that time is passed on as the moment to try
    // again.
    if (auto until = accounts_per_address_.admit(address, clock_())) {
        throw throttled("too many new accounts from this address", *until);
    }
}

nlohmann::ordered_json AccountService::sign_in_anonymously(const ApiCall& call) {
    count_new_account(call.caller().address);
    auto lock = db_.lock();
    auto user = create_user({}, {}, {}, {});
    ServerLog::info("account-created", {{"uid", user.uid}, {"kind", "anonymous"}});
    return answer(user);
}

nlohmann::ordered_json AccountService::sign_up(const ApiCall& call) {
    auto email = checked_email(call.string_field("email", 254));
    auto password = call.string_field("password", 1024);
    auto display_name = call.optional_string("display_name", 128);
    if (engine::has_control_character(display_name)) {
        throw bad_request("the display name holds a control character");
    }
    if (utf8_length(password) < min_password_length) {
        throw ApiError(400, "weak-password", "Password should be at least 6 characters");
    }
    count_new_account(call.caller().address);
    auto hash = [&] {
        auto slot = hashing_slot();
        return hasher_.hash(password); // slow on purpose; done before taking the lock
    }();
    auto lock = db_.lock();
    if (find_user("email", email)) {
        throw ApiError(409, "email-already-in-use",
                       "The email address is already in use by another account.");
    }
    auto user = create_user(email, hash, display_name, {});
    ServerLog::info("account-created", {{"uid", user.uid}, {"kind", "email"}});
    return answer(user);
}

nlohmann::ordered_json AccountService::sign_in(const ApiCall& call) {
    auto email = checked_email(call.string_field("email", 254));
    auto password = call.string_field("password", 1024);
    const auto& address = call.caller().address;
    refuse_while_throttled(email, address);
    std::string stored;
    std::optional<User> user;
    {
        // This lock covers only the reads and ends with the block, so other requests can use the
        // database while the password is being verified.
        auto lock = db_.lock();
        user = find_user("email", email);
        if (user) {
            auto stmt = db_.prepare("SELECT password_hash FROM users WHERE uid = ?");
            stmt.bind(1, user->uid).step();
            stored = stmt.text(0);
        }
    }
    // Taken before known and unknown e-mails part ways, so being busy looks the same for both. A
    // refusal here is not counted as a failed sign-in.
    auto slot = hashing_slot();
    if (!user) {
        hasher_.waste_verification(password);
        count_failure(email, address);
        throw invalid_credentials();
    }
    if (!hasher_.verify(stored, password)) {
        count_failure(email, address);
        throw invalid_credentials();
    }
    // Taken again because answer() stores a token; the user is the copy read under the first lock.
    auto lock = db_.lock();
    return answer(*user);
}

nlohmann::ordered_json AccountService::sign_in_with_credential(const ApiCall& call) {
    auto code = call.string_field("auth_code", 256);
    // One lock spans redeeming the code, finding the player and creating the account, so two
    // sign-ins for the same player cannot create two accounts.
    auto lock = db_.lock();
    auto player = redeem_(code);
    if (!player) {
        throw ApiError(401, "invalid-credential", "The credential is malformed or has expired.");
    }
    auto user = find_user("games_player", player->player_id);
    if (!user) {
        count_new_account(call.caller().address);
        user = create_user({}, {}, player->display_name, player->player_id);
        ServerLog::info("account-created", {{"uid", user->uid}, {"kind", "credential"}});
    }
    return answer(*user);
}

nlohmann::ordered_json AccountService::sign_out(const ApiCall& call) {
    call.user_id();
    auto lock = db_.lock();
    tokens_.revoke_hash(call.caller().token_hash);
    return {{"signed_out", true}};
}

nlohmann::ordered_json AccountService::me(const ApiCall& call) {
    auto lock = db_.lock();
    auto user = find_user("uid", call.user_id());
    // A token can still resolve when its user row is gone, so this case needs its own answer.
    if (!user) {
        throw ApiError(404, "user-not-found", "the account no longer exists");
    }
    return {{"user_id", user->uid},
            {"display_name", user->display_name},
            {"email", user->email},
            {"anonymous", user->email.empty()}};
}

// Issuing writes to the database, so callers hold the lock. "anonymous" means that no e-mail is
// stored, which makes it true for accounts created from a credential as well.
nlohmann::ordered_json AccountService::answer(const User& user) {
    auto token = tokens_.issue("user", user.uid);
    return {{"user_id", user.uid},  {"display_name", user.display_name},
            {"email", user.email},  {"anonymous", user.email.empty()},
            {"token", token.token}, {"expires_at", token.expires_at_ms}};
}

// SQL cannot bind a column name, so it is joined into the text while the value is bound. COALESCE
// turns the NULL e-mail of an account without one into "".
std::optional<AccountService::User> AccountService::find_user(const char* column,
                                                              const std::string& value) {
    // `column` is one of three literals written in this file, never outside input.
    auto stmt = db_.prepare(std::string("SELECT uid, COALESCE(email, ''), display_name FROM users "
                                        "WHERE ") +
                            column + " = ?");
    stmt.bind(1, value);
    if (!stmt.step()) {
        return std::nullopt;
    }
    return User{stmt.text(0), stmt.text(1), stmt.text(2)};
}

AccountService::User AccountService::create_user(const std::string& email,
                                                 const std::string& password_hash,
                                                 const std::string& display_name,
                                                 const std::string& games_player) {
    User user{Secrets::random_id(), email, display_name};
    auto stmt = db_.prepare("INSERT INTO users(uid, email, password_hash, display_name, "
                            "games_player, created_at) VALUES(?, ?, ?, ?, ?, ?)");
    stmt.bind(1, user.uid);
    // Empty values are stored as NULL, which `= ?` never matches, so a lookup cannot land on an
    // account that lacks the e-mail or player.
    email.empty() ? stmt.bind_null(2) : stmt.bind(2, email);
    password_hash.empty() ? stmt.bind_null(3) : stmt.bind(3, password_hash);
    stmt.bind(4, display_name);
    games_player.empty() ? stmt.bind_null(5) : stmt.bind(5, games_player);
    stmt.bind(6, clock_());
    stmt.run();
    return user;
}

} // namespace server
