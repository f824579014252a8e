#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// Argon2id password hashing with the cost the server is configured with. Each hash takes a
// worker thread for tens of milliseconds, so at most `slots` run at once: a caller that finds
// none free is turned away rather than queued, and a flood of sign-ins never takes every
// worker thread from the other requests.
class PasswordHasher {
public:
    PasswordHasher(unsigned long long ops_limit, std::size_t mem_limit, int slots = 1 << 20);

    // One running hash; the slot is given back when it goes.
    class Slot {
    public:
        explicit Slot(std::atomic<int>& busy) : busy_(&busy) {}
        Slot(Slot&& other) noexcept : busy_(std::exchange(other.busy_, nullptr)) {}
        Slot& operator=(Slot&&) = delete;
        ~Slot() {
            if (busy_) {
                --*busy_;
            }
        }

    private:
        std::atomic<int>* busy_;
    };
    // A slot, or nothing when every slot is in use.
    std::optional<Slot> try_reserve() const;

    std::string hash(std::string_view password) const;
    bool verify(const std::string& stored_hash, std::string_view password) const;
    // Spends the time of one verification, so an unknown e-mail answers as slowly as a
    // wrong password does.
    void waste_verification(std::string_view password) const;

private:
    unsigned long long ops_limit_;
    std::size_t mem_limit_;
    int slots_;
    mutable std::atomic<int> busy_{0};
    mutable std::once_flag dummy_once_;
    mutable std::string dummy_hash_; // made at the first unknown e-mail, not at start-up
};

} // namespace server
