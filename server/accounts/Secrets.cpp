#include "server/accounts/Secrets.h"

#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace server {

void Secrets::initialise() {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be started");
    }
}

std::string Secrets::random_token(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(bytes, variant), '\0');
    sodium_bin2base64(text.data(), text.size(), raw.data(), raw.size(), variant);
    text.resize(std::char_traits<char>::length(text.c_str()));
    sodium_memzero(raw.data(), raw.size());
    return text;
}

std::string Secrets::random_id(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string text(bytes * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), raw.data(), raw.size());
    text.pop_back();
    return text;
}

std::string Secrets::hash(std::string_view secret) {
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                       reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    return digest;
}

PasswordHasher::PasswordHasher(unsigned long long ops_limit, std::size_t mem_limit)
    : ops_limit_(ops_limit), mem_limit_(mem_limit) {
    Secrets::initialise();
}

std::string PasswordHasher::hash(std::string_view password) const {
    std::string out(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), ops_limit_, mem_limit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

bool PasswordHasher::verify(const std::string& stored_hash, std::string_view password) const {
    return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::waste_verification(std::string_view password) const {
    std::call_once(dummy_once_, [this] { dummy_hash_ = hash(Secrets::random_token(16)); });
    (void)verify(dummy_hash_, password);
}

} // namespace server
