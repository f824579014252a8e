#pragma once

#include "server/store/Database.h"
#include "server/tree/TreePath.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

// The JSON tree kept in SQLite. Each write stores its value whole at its path, so a player
// record written in one piece is one row and keeps its key order. No stored row is ever
// below another: a write under a stored node edits that node's document, and a write above
// stored nodes replaces them. A read either cuts into one stored document or gathers the
// stored nodes below the path. Null and empty values are not stored: writing them removes.
class JsonTree {
public:
    static constexpr std::size_t max_document = 1 << 20;

    // With `lock_rows`, a tree for writing in a keyed transaction (Database::begin_keyed) beside
    // writers that may not hold the same key (another rules file, another service): on a
    // database server the row read at or above a path is locked until the transaction ends,
    // and a row read as absent is only inserted, never written over, so that a write made
    // meanwhile by another fails this one with ConflictError rather than being lost.
    explicit JsonTree(Database& db, bool lock_rows = false) : db_(db), lock_rows_(lock_rows) {}

    // The caller holds the database lock (and a transaction for write and remove).
    std::optional<nlohmann::ordered_json> read(const TreePath& path);
    void write(const TreePath& path, const nlohmann::ordered_json& value);
    void remove(const TreePath& path) { write(path, nullptr); }

    // What is stored at and below `path`: rows and bytes (paths and documents).
    struct Usage {
        std::int64_t nodes = 0;
        std::int64_t bytes = 0;
    };
    Usage usage(const std::string& path);

private:
    struct Stored {
        std::size_t depth;
        std::string path;
        nlohmann::ordered_json document;
    };
    std::optional<Stored> stored_at_or_above(const TreePath& path);
    std::optional<nlohmann::ordered_json> gather_below(const TreePath& path);
    void replace_row(const std::string& path, const nlohmann::ordered_json& value, bool stored);
    void delete_below(const std::string& path);
    bool locks_rows() const { return lock_rows_ && db_.dialect() == Dialect::Postgres; }

    Database& db_;
    bool lock_rows_;
};

} // namespace server
