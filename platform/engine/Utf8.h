#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The length of the UTF-8 sequence starting at `s[i]`, or 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);

// The first character of `text` as UTF-8 bytes (a name's initial); empty when the text is
// empty or does not start with a valid character.
std::string first_character(std::string_view text);

} // namespace engine
