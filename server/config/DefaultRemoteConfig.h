#pragma once

#include "platform/engine/Result.h"

#include <filesystem>

namespace server {

// Every remote value the game reads, at the values a new game plays with (online play on).
extern const char* const default_remote_config;

// Writes default_remote_config to `file` (atomically, making its folder) when there is no file
// there yet, so that a server started without values serves them all instead of leaving the
// game on its fallbacks (online play off) and the operator has one file to change. True when
// it wrote the file, false when one was there already.
engine::Result<bool> ship_default_remote_config(const std::filesystem::path& file);

} // namespace server
