#pragma once

#include <cstddef>
#include <string_view>

namespace protocol {

// The longest prefix of `text` of at most `max_bytes` that does not end inside a UTF-8
// character, so a clipped name or close reason stays valid UTF-8 when `text` was.
std::string_view clip_utf8(std::string_view text, std::size_t max_bytes);

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates (U+D800 to U+DFFF), nothing above U+10FFFF.
bool valid_utf8(std::string_view text);

} // namespace protocol
