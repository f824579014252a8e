/*
 * Builds an operator token from text or a file and compares presented text with it by hash.
 * from_file() passes the content to from_text(), which trims it, checks length and characters, and
 * hashes what is left. matches() hashes its argument untrimmed, so a presented token with a space
 * around it does not match.
 */
#include "server/operator/OperatorToken.h"

#include "platform/engine/AtomicFile.h"

#include <sodium.h>

namespace server {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    // Text of white space alone becomes empty, which from_text() then refuses as too short.
    if (first == std::string_view::npos) {
        return {};
    }
    // For " ab\n" the first kept position is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

OperatorToken::Hash OperatorToken::hash_of(std::string_view text) {
    Hash hash{};
    // No key is used, so equal texts give equal hashes in any run, which both comparisons rely on.
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr,
                       0);
    return hash;
}

engine::Result<OperatorToken> OperatorToken::from_text(std::string_view text) {
    auto token = trimmed(text);
    if (token.size() < min_length || token.size() > max_length) {
        return engine::Error{"the operator token must be " + std::to_string(min_length) + " to " +
                             std::to_string(max_length) + " characters long"};
    }
    // The range leaves out the space, control characters and DEL. Read as unsigned, bytes from
    // 0x80 up lie above it and are refused too.
    for (unsigned char c : token) {
        if (c < 0x21 || c > 0x7e) {
            return engine::Error{"the operator token must be printable ASCII without spaces"};
        }
    }
    return OperatorToken(hash_of(token));
}

engine::Result<OperatorToken> OperatorToken::from_file(const std::filesystem::path& file) {
    auto text = engine::read_file(file);
    if (!text) {
        return engine::Error{"cannot read the operator token file: " + text.error()};
    }
    auto token = from_text(*text);
    if (!token) {
        return engine::Error{file.string() + ": " + token.error()};
    }
    return token;
}

// Both sides are hashed first, so the comparison takes the same time whatever the presented
// text's length or content.
bool OperatorToken::matches(std::string_view presented) const {
    auto hash = hash_of(presented);
    return sodium_memcmp(hash.data(), hash_.data(), hash.size()) == 0;
}

// sodium_memcmp() compares two buffers of one size, so hashing both sides also lets texts of
// different lengths be compared.
bool same_secret(std::string_view a, std::string_view b) {
    auto ha = OperatorToken::hash_of(a);
    auto hb = OperatorToken::hash_of(b);
    return sodium_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

} // namespace server
