#pragma once

#include "platform/engine/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes a whole file so that a reader sees either the old content or the new one, never a
// torn mix: a temporary file beside it is written, flushed to disk and renamed over it.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view content);

// What a data file of the game or the server may weigh: they are normally under a kilobyte,
// and a larger one is refused before it is read rather than filling the memory.
inline constexpr std::size_t data_file_limit = 1024 * 1024;

// Reads a whole file of at most `limit` bytes. A missing file, and one larger than `limit`
// (told by its size before anything is read, or by a read that goes past it), is an error
// whose message says so.
Result<std::string> read_file(const std::filesystem::path& path,
                              std::size_t limit = data_file_limit);

// Moves an unreadable file out of the way (to "<name>.bad-<N>") so that nothing valid is ever
// written over it and it stays for inspection. Returns the new path, or empty on failure.
std::filesystem::path keep_aside(const std::filesystem::path& path);

} // namespace engine
