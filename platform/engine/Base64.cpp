/*
 * Converts bytes to Base64 text and back with libcrypto's block functions. The decoder checks
 * length, alphabet and padding itself, then uses its padding count to trim the result.
 */
#include "platform/engine/Base64.h"

#include <cctype>
#include <openssl/evp.h>

namespace engine {

std::string base64_encode(std::string_view bytes) {
    // Each started group of three bytes takes four characters: 4 bytes give 4 * (6 / 3) = 8. The
    // NUL that EVP_EncodeBlock adds lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

Result<std::string> base64_decode(std::string_view text) {
    // EVP_DecodeBlock skips surrounding blanks and does not check padding; the transport is
    // exact text, so anything but whole padded groups of the standard alphabet is refused.
    auto is_digit = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '/';
    };
    if (text.size() % 4 != 0) {
        return Error{"not Base64 text"};
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Padding counts only in the last two places with nothing else after it: "QQ==" passes,
        // "QQ=A" is refused.
        if (c == '=' && i + 2 >= text.size()) {
            ++padding;
        } else if (padding > 0 || !is_digit(c)) {
            return Error{"not Base64 text"};
        }
    }
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) {
        return Error{"not Base64 text"};
    }
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" returns 3, less 2 leaves one byte.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

} // namespace engine
