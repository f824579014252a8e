#pragma once

#include "platform/engine/Result.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace protocol {

inline constexpr std::size_t max_json_depth = 64;

// Objects that keep their key order find a key by walking the keys, so building one of n keys
// costs n * n / 2 comparisons: a 1 MiB body of 90,000 keys would take seconds. These bounds
// keep a parse within a few million comparisons (at most max_object_keys * max_json_keys / 2)
// and its memory within a few times the text; the depth bound keeps hostile input from
// exhausting the recursion of whatever walks the document afterwards.
inline constexpr std::size_t max_object_keys = 1000;    // in one object
inline constexpr std::size_t max_json_keys = 20000;     // in all the objects of one document
inline constexpr std::size_t max_array_length = 100000; // in one array

// The document in `text`, parsed within every bound above. The bounds are counted by the
// parser itself (its SAX events) as it reads, in the same pass that builds the document, so
// they are about exactly what it builds, and the parse stops at the first event past one of
// them. The error reads after "the body ": "is not valid JSON", or the bound it passes
// ("nests deeper than 64 levels", ...).
template <class Json>
engine::Result<Json> parse_json(std::string_view text);

extern template engine::Result<nlohmann::json> parse_json(std::string_view);
extern template engine::Result<nlohmann::ordered_json> parse_json(std::string_view);

// Which bound the JSON `text` passes, in words as above; empty when it is within every one
// (or is not JSON at all). Counted by the parser as parse_json does, without building anything.
std::string json_limit_problem(std::string_view text);

} // namespace protocol
