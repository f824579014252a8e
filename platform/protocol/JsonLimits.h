#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace protocol {

inline constexpr std::size_t max_json_depth = 64;

// Objects that keep their key order find a key by walking the keys, so building one of n keys
// costs n * n / 2 comparisons: a 1 MiB body of 90,000 keys would take seconds. These bounds,
// checked on the text before it is parsed, keep a parse within a few million comparisons (at
// most max_object_keys * max_json_keys / 2) and its memory within a few times the text.
inline constexpr std::size_t max_object_keys = 1000;    // in one object
inline constexpr std::size_t max_json_keys = 20000;     // in all the objects of one document
inline constexpr std::size_t max_array_length = 100000; // in one array

// The sizes the bounds above are about, counted in one pass without parsing.
struct JsonShape {
    std::size_t depth = 0;         // stops counting one past max_json_depth
    std::size_t widest_object = 0; // keys
    std::size_t longest_array = 0; // elements
    std::size_t keys = 0;          // in all objects
};
JsonShape json_shape(std::string_view text);

// How deeply `text` nests arrays and objects (brackets inside strings do not count), counted
// up to one past max_json_depth. Checked before parsing so that hostile input cannot exhaust
// the parser's recursion.
std::size_t json_nesting_depth(std::string_view text);

// Empty when `text` is within every bound above, else which bound it passes, in words.
std::string json_limit_problem(std::string_view text);

} // namespace protocol
