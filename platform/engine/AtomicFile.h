#pragma once

#include "platform/engine/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes a whole file so that a reader sees either the old content or the new one, never a
// torn mix: a temporary file beside it is written, flushed to disk and renamed over it.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view content);

// Reads a whole file; a missing file is an error whose message says so.
Result<std::string> read_file(const std::filesystem::path& path);

// Moves an unreadable file out of the way (to "<name>.bad-<N>") so that nothing valid is ever
// written over it and it stays for inspection. Returns the new path, or empty on failure.
std::filesystem::path keep_aside(const std::filesystem::path& path);

} // namespace engine
