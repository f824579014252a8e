#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

// Random identifiers and secrets, and the one-way hash under which secrets are stored.
class Secrets {
public:
    // Starts libsodium; safe to call more than once. Throws when the library cannot start.
    static void initialise();
    // `bytes` random bytes as URL-safe Base64 without padding.
    static std::string random_token(std::size_t bytes = 32);
    // `bytes` random bytes as lower-case hexadecimal (user and player ids).
    static std::string random_id(std::size_t bytes = 12);
    // BLAKE2b-256 of `secret`, as raw bytes (tokens and codes are looked up by this).
    static std::string hash(std::string_view secret);
};

// Argon2id password hashing with the cost the server is configured with.
class PasswordHasher {
public:
    PasswordHasher(unsigned long long ops_limit, std::size_t mem_limit);
    std::string hash(std::string_view password) const;
    bool verify(const std::string& stored_hash, std::string_view password) const;
    // Spends the time of one verification, so an unknown e-mail answers as slowly as a
    // wrong password does.
    void waste_verification(std::string_view password) const;

private:
    unsigned long long ops_limit_;
    std::size_t mem_limit_;
    mutable std::once_flag dummy_once_;
    mutable std::string dummy_hash_; // made at the first unknown e-mail, not at start-up
};

} // namespace server
