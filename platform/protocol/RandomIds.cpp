/*
 * Fills a buffer with random bytes and writes it out as text, starting libsodium before each draw.
 */
#include "platform/protocol/RandomIds.h"

#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace protocol {

namespace {

// sodium_init() is safe to call from several threads and more than once.
void start_generator() {
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be started");
    }
}

} // namespace

std::string random_token(std::size_t bytes) {
    start_generator();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(bytes, variant), '\0');
    sodium_bin2base64(text.data(), text.size(), raw.data(), raw.size(), variant);
    // The encoded length includes the closing zero, which is cut here: 32 bytes give 43
    // characters.
    text.resize(std::char_traits<char>::length(text.c_str()));
    sodium_memzero(raw.data(), raw.size());
    return text;
}

std::string random_id(std::size_t bytes) {
    start_generator();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a closing zero, removed below: 12 bytes give 24 characters.
    std::string text(bytes * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), raw.data(), raw.size());
    text.pop_back();
    return text;
}

} // namespace protocol
