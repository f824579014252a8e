/*
 * Turns save text into Base64 cipher text and back, under a key derived from a pass phrase.
 * Enciphering encrypts and then encodes; deciphering trims, decodes, checks the length and
 * decrypts, and returns an error from the first step that fails. Both directions run through one
 * cipher routine, and no state is kept between calls.
 */
#include "player/SaveCipher.h"

#include "platform/engine/Base64.h"

#include <array>
#include <memory>
#include <openssl/evp.h>
#include <optional>
#include <vector>

namespace player::save_cipher {

namespace {

using Key = std::array<unsigned char, 16>;

// An MD5 digest is 16 bytes, exactly the size of Key, so it is written straight into the array. A
// longer digest would overrun it.
Key key_of(std::string_view pass_phrase) {
    Key key{};
    unsigned int length = 0;
    EVP_Digest(pass_phrase.data(), pass_phrase.size(), key.data(), &length, EVP_md5(), nullptr);
    return key;
}

// Lets the unique_ptr in run_cipher free the context on each way out, failures included.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Runs the two-key Triple-DES in ECB mode over `input`; nothing on failure (a bad padding).
std::optional<std::string> run_cipher(std::string_view input, const Key& key, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr,
                                  encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 8 bytes, so the spare 16 leave room: 8 bytes of text become 16 of cipher
    // in a 24-byte buffer.
    std::vector<unsigned char> out(input.size() + 16);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()),
                       static_cast<std::size_t>(written + last));
}

// A line break or spaces around the text (an editor's doing) are forgiven; inside it they are
// not.
std::string_view trimmed(std::string_view text) {
    // For text of nothing but blanks both searches give npos and the result is empty. For " ab"
    // and a line break, first is 1 and last is 2, which leaves "ab".
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view{}
                                           : text.substr(first, last - first + 1);
}

} // namespace

std::string md5_hex(std::string_view bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The high half of the byte comes first: 0x3f gives "3" and then "f".
    for (unsigned char b : key_of(bytes)) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

engine::Result<std::string> encipher(std::string_view text, std::string_view pass_phrase) {
    auto bytes = run_cipher(text, key_of(pass_phrase), true);
    if (!bytes) {
        return engine::Error{"the crypto library cannot run Triple-DES"};
    }
    return engine::base64_encode(*bytes);
}

engine::Result<std::string> decipher(std::string_view base64, std::string_view pass_phrase) {
    auto bytes = engine::base64_decode(trimmed(base64));
    if (!bytes) {
        return engine::Error{bytes.error()};
    }
    // Padding makes even an empty text one full block, so encipher yields at least 8 bytes and an
    // empty input cannot be its work.
    if (bytes->empty() || bytes->size() % 8 != 0) {
        return engine::Error{"the cipher text is not whole 8-byte blocks"};
    }
    auto text = run_cipher(*bytes, key_of(pass_phrase), false);
    if (!text) {
        return engine::Error{"the cipher text does not decrypt with this build's pass phrase"};
    }
    return *text;
}

} // namespace player::save_cipher
