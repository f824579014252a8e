#pragma once

#include "platform/engine/Result.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rooms {

// The typed fields of a rooms frame, with the errors a peer is told when one is wrong.

// A string field of at most `max_bytes` (and at least one unless `allow_empty`); a missing one
// is an error when `required`, else empty.
engine::Result<std::string> text_field(const nlohmann::json& msg, const char* key,
                                       std::size_t max_bytes, bool required = true,
                                       bool allow_empty = false);
// An integer field that fits in 32 bits; a missing one is `fallback` if given.
engine::Result<int> int_field(const nlohmann::json& msg, const char* key,
                              std::optional<int> fallback = {});

} // namespace rooms
