#pragma once

#include "platform/engine/Result.h"

#include <string>
#include <string_view>

namespace player {

// The cipher of the local save file. The key is the MD5 digest of the pass phrase's bytes,
// used as a two-key Triple-DES key (the first eight bytes again as the third key) in
// electronic-codebook mode with PKCS#7 padding; the cipher bytes are stored as one line of
// padded standard Base64. Any standard tool reads it back:
//   base64 -d PlayerSave.json | openssl enc -d -des-ede -K <MD5 of the pass phrase in hex>
namespace save_cipher {

engine::Result<std::string> encipher(std::string_view text, std::string_view pass_phrase);
// The text back; an error when the input is not Base64, not whole cipher blocks, or does not
// decrypt to correctly padded text under this pass phrase.
engine::Result<std::string> decipher(std::string_view base64, std::string_view pass_phrase);

// The key's digest in hexadecimal, for checks and tools.
std::string md5_hex(std::string_view bytes);

} // namespace save_cipher
} // namespace player
