#pragma once

#include <cstddef>
#include <string_view>

namespace protocol {

// How deeply `text` nests arrays and objects, counted without parsing it (brackets inside
// strings do not count). Checked before parsing so that hostile input cannot exhaust the
// parser's recursion.
std::size_t json_nesting_depth(std::string_view text);

inline constexpr std::size_t max_json_depth = 64;

} // namespace protocol
