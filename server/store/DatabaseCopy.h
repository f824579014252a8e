#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace server {

// How many rows one table brought over.
struct TableCopied {
    std::string table;
    std::int64_t rows = 0;
};

// Moves a node's SQLite file into another database (PostgreSQL, for several nodes sharing
// one). The file is opened read-only and must have this server's schema version; the target
// is migrated to it and must hold no rows. Every table of the schema is then copied row by
// row in one writing transaction, so a refused row or a lost connection leaves the target as
// empty as it was; ids that number themselves continue past the copied ones. Table and
// column names come from the server's own schema, never from the file. Throws StorageError
// with the reason.
std::vector<TableCopied> copy_database(const std::filesystem::path& from, Database& to);

} // namespace server
