#pragma once

#include <cstddef>
#include <string>

namespace protocol {

// Random identifiers and secrets as both sides write them: the server for user ids and tokens,
// the game's clients for the device's own secrets. Drawn from the operating system's
// cryptographic generator (through libsodium); throws when that generator cannot be started.

// `bytes` random bytes as URL-safe Base64 without padding.
std::string random_token(std::size_t bytes = 32);
// `bytes` random bytes as lower-case hexadecimal.
std::string random_id(std::size_t bytes = 12);

} // namespace protocol
