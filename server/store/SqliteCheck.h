#pragma once

#include <filesystem>

namespace server {

// Whether the SQLite database file at `path` is damaged: not a database at all, or one whose
// pages fail SQLite's quick check. A missing file, or one that cannot be opened for another
// reason (permissions, a lock), is not damaged: it is nothing to set aside.
bool sqlite_file_damaged(const std::filesystem::path& path);

// Moves a damaged database out of the way with its write-ahead log and shared-memory files,
// to "<name>.bad-<N>" (and "<name>.bad-<N>-wal", ...), so that SQLite can still open the kept
// copy for inspection and a fresh database can take its place. Returns the new path of the
// database, or empty when it could not be moved.
std::filesystem::path keep_damaged_database_aside(const std::filesystem::path& path);

} // namespace server
