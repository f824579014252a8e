/*
 * Turns text into one line of encrypted Base64 and back. Both directions derive the key from the
 * pass phrase and share one cipher routine: encipher encrypts and then encodes, while decipher
 * decodes, checks the block size and then decrypts. Nothing is kept between calls, and failures
 * come back as error results, so a caller tests the result before using the text.
 */
#include "player/SaveCipher.h"

#include <array>
#include <memory>
#include <openssl/evp.h>
#include <optional>
#include <vector>

namespace player::save_cipher {

namespace {

using Key = std::array<unsigned char, 16>;

// The digest fills the array exactly: MD5 gives 16 bytes and two-key Triple-DES takes 16. md5_hex
// prints these same bytes, so a change here moves both the key and the printed digest.
Key key_of(std::string_view pass_phrase) {
    Key key{};
    unsigned int length = 0;
    EVP_Digest(pass_phrase.data(), pass_phrase.size(), key.data(), &length, EVP_md5(), nullptr);
    return key;
}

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
    // Encryption adds 1 to 8 bytes of padding, so 5 bytes become 8 and 16 become 24; the spare 16
    // bytes leave room for that.
    std::vector<unsigned char> out(input.size() + 16);
    int written = 0;
    int last = 0;
    // The final step writes behind what the update wrote; when decrypting, it also checks and
    // strips the padding.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()),
                       static_cast<std::size_t>(written + last));
}

bool is_base64_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

} // namespace

std::string md5_hex(std::string_view bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : key_of(bytes)) {
        // High half first: 0x3c gives hex[3] and hex[12], "3c".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    // Each started group of three bytes takes four characters: 8 bytes give 4 * (10 / 3) = 12.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

engine::Result<std::string> base64_decode(std::string_view text) {
    // A line break or spaces around the text (an editor's doing) are forgiven; inside it they
    // are not.
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    text =
        first == std::string_view::npos ? std::string_view{} : text.substr(first, last - first + 1);
    if (text.size() % 4 != 0) {
        return engine::Error{"not Base64 text (length)"};
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // '=' counts only in the last two places and nothing else may follow it, so "ab=c" is
        // refused and padding is at most 2.
        if (c == '=' && i + 2 >= text.size()) {
            ++padding;
        } else if (padding > 0 || !is_base64_char(c)) {
            return engine::Error{"not Base64 text"};
        }
    }
    std::string out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) {
        return engine::Error{"not Base64 text"};
    }
    // EVP_DecodeBlock counts padding as zero bytes: "TWE=" gives 3, and taking off 1 leaves the 2
    // real bytes.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

engine::Result<std::string> encipher(std::string_view text, std::string_view pass_phrase) {
    auto bytes = run_cipher(text, key_of(pass_phrase), true);
    if (!bytes) {
        return engine::Error{"the crypto library cannot run Triple-DES"};
    }
    return base64_encode(*bytes);
}

engine::Result<std::string> decipher(std::string_view base64, std::string_view pass_phrase) {
    auto bytes = base64_decode(base64);
    if (!bytes) {
        return engine::Error{bytes.error()};
    }
    // Even empty text enciphers to one full block of padding, so an empty input cannot come from
    // encipher.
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
