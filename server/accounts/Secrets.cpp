/*
 * Wraps libsodium for token digests and password hashing, and bounds how many hashes run at once.
 * Callers take a Slot from try_reserve() and keep it while they hash or verify; these methods do
 * not check for one themselves.
 */
#include "server/accounts/Secrets.h"

#include "platform/protocol/RandomIds.h"

#include <algorithm>
#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace server {

void Secrets::initialise() {
    // sodium_init() returns 1 when already started, so only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be started");
    }
}

std::string Secrets::random_token(std::size_t bytes) {
    return protocol::random_token(bytes);
}

std::string Secrets::random_id(std::size_t bytes) {
    return protocol::random_id(bytes);
}

// The digest is binary and may contain zero bytes, so handle it by length, not as a C string.
std::string Secrets::hash(std::string_view secret) {
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                       reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    return digest;
}

PasswordHasher::PasswordHasher(unsigned long long ops_limit, std::size_t mem_limit, int slots)
    : ops_limit_(ops_limit), mem_limit_(mem_limit), slots_(std::max(1, slots)) {
    Secrets::initialise();
}

std::optional<PasswordHasher::Slot> PasswordHasher::try_reserve() const {
    // Incrementing before comparing keeps two threads from both taking the last slot. With 3
    // slots, a fourth caller sees 4 and undoes its step.
    if (++busy_ > slots_) {
        --busy_;
        return std::nullopt;
    }
    return Slot(busy_);
}

std::string PasswordHasher::hash(std::string_view password) const {
    std::string out(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), ops_limit_, mem_limit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    // libsodium pads its buffer with zeros; they are cut off before the text is stored.
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

// The cost and salt are read from the stored text, so old hashes still verify after the configured
// cost changes.
bool PasswordHasher::verify(const std::string& stored_hash, std::string_view password) const {
    return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::waste_verification(std::string_view password) const {
    // The dummy is hashed at the configured cost, so verifying against it takes as long as a real
    // check.
    std::call_once(dummy_once_, [this] { dummy_hash_ = hash(Secrets::random_token(16)); });
    (void)verify(dummy_hash_, password);
}

} // namespace server
