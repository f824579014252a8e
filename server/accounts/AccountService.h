#pragma once

#include "server/ServerOptions.h"
#include "server/accounts/Secrets.h"
#include "server/accounts/TokenStore.h"
#include "server/http/ApiCall.h"
#include "server/limits/WindowLimit.h"
#include "server/store/Database.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

// The game-services player a one-time credential code stood for.
struct CredentialPlayer {
    std::string player_id;
    std::string display_name;
};

// Accounts: anonymous, e-mail and credential sign-in, and sign-out. Every sign-in answers with
// the user id, display name and a fresh token. Passwords are only ever hashed with Argon2id;
// neither they nor tokens are stored, logged or echoed. Failed sign-ins are limited per account
// and per address (a refusal is a 429 that says when to try again, and holds even for the right
// password, or guessing would go on), and so are new accounts per address.
class AccountService {
public:
    using CredentialRedeemer = std::function<std::optional<CredentialPlayer>(const std::string&)>;

    AccountService(Database& db, TokenStore& tokens, const PasswordHasher& hasher,
                   CredentialRedeemer redeem, Clock clock, const AbuseLimits& limits = {});

    nlohmann::ordered_json sign_in_anonymously(const ApiCall& call);
    nlohmann::ordered_json sign_up(const ApiCall& call);
    nlohmann::ordered_json sign_in(const ApiCall& call);
    nlohmann::ordered_json sign_in_with_credential(const ApiCall& call);
    nlohmann::ordered_json sign_out(const ApiCall& call);
    nlohmann::ordered_json me(const ApiCall& call);

    // The service's own rule for new passwords, in characters.
    static constexpr std::size_t min_password_length = 6;

private:
    struct User {
        std::string uid;
        std::string email;
        std::string display_name;
    };
    nlohmann::ordered_json answer(const User& user);
    void refuse_while_throttled(const std::string& email, const std::string& address);
    void count_failure(const std::string& email, const std::string& address);
    PasswordHasher::Slot hashing_slot();
    void count_new_account(const std::string& address);
    std::optional<User> find_user(const char* column, const std::string& value);
    User create_user(const std::string& email, const std::string& password_hash,
                     const std::string& display_name, const std::string& games_player);

    Database& db_;
    TokenStore& tokens_;
    const PasswordHasher& hasher_;
    CredentialRedeemer redeem_;
    Clock clock_;
    WindowLimit failures_per_account_;
    WindowLimit failures_per_address_;
    WindowLimit accounts_per_address_;
};

} // namespace server
