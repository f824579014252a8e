#pragma once

#include "platform/engine/Result.h"

#include <string>
#include <string_view>

namespace engine {

// Padded standard Base64 (RFC 4648, no line breaks) through libcrypto's block encoder: how
// pictures travel and how the save file keeps its cipher bytes.
std::string base64_encode(std::string_view bytes);
// The bytes back; an error for text that is not padded standard Base64.
Result<std::string> base64_decode(std::string_view text);

} // namespace engine
